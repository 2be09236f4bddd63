// The channel game's saved state: score, lives, the moving cans and the turntables, in the
// channel area of the screen record.
#include <algorithm>

#include "fw/debug.h"
#include "minigames/channel/channel.h"
#include "shell/fatal.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

void Channel::ResetSaveData() {
  SetRecordInt(kChannelLives, kLives);
  SetRecordInt(kChannelMistakes, 0);
  SetRecordInt(kChannelScore, 0);
  // A count of zero is enough to drop the cans, since RestoreState reads no slot beyond it.
  mRecord.channelItemCount = 0;
  for (size_t i = 0; i < kChannelJointSlots; ++i) SetChannelJoint(mRecord, i, {});
}

void Channel::SaveState() {
  // Checked before anything is written, as the record has a fixed number of can slots.
  FatalIf(mMoving.size() > kChannelItemSlots, "Too much moving items to serialize");
  mRecord.channelItemCount = static_cast<int32_t>(mMoving.size());
  size_t index = 0;
  for (const auto& can : mMoving) SetChannelItem(mRecord, index++, can->SaveToRecord());
  // All slots are written, those without a turntable with a default record, so no name from an
  // earlier save is left behind.
  for (size_t i = 0; i < kChannelJointSlots; ++i) {
    ChannelJointRecord joint;
    if (i < mNetwork.joints.size()) {
      joint.name = mNetwork.joints[i]->GetSet()->GetName();
      joint.rotated = mNetwork.joints[i]->IsRotated();
    }
    SetChannelJoint(mRecord, i, joint);
  }
}

void Channel::RestoreState() {
  const int32_t saved = mRecord.channelItemCount;
  // A negative count is read as no cans, and one too large is cut to the slots the record has.
  size_t count = saved > 0 ? static_cast<size_t>(saved) : 0;
  if (count > kChannelItemSlots) {
    WriteDbg("The saved channel game names %d cans; the record keeps %u", saved,
             static_cast<unsigned>(kChannelItemSlots));
    count = kChannelItemSlots;
  }
  const ChannelItemInfo::JointList joints = mNetwork.JointList();
  for (size_t i = 0; i < count; ++i) {
    auto can = std::make_unique<ChannelItemInfo>(ModalClock(), GetChannelItem(mRecord, i),
                                                 *mSceneItems, joints);
    // Two saved cans on one clone would be drawn as one and given back twice.
    FatalIf(!mPools.TakeOut(can->GetFoodSet()), "Set with name %s is not a free food can",
            can->GetFoodSet()->GetName().c_str());
    mMoving.push_back(std::move(can));
  }
  for (size_t i = 0; i < kChannelJointSlots; ++i) {
    const ChannelJointRecord record = GetChannelJoint(mRecord, i);
    // An unused slot has no name and leaves the turntables alone.
    if (record.name.empty()) continue;
    ChannelJoint* joint = mNetwork.FindJoint(mSceneItems->GetSet(record.name));
    FatalIf(joint == nullptr, "Set with name %s is not joint", record.name.c_str());
    // PlaceAt has to come first, because ApplyJointMap copies the map of the position the
    // turntable is in. It also shows the saved position at once, without a turn.
    joint->PlaceAt(record.rotated);
    ApplyJointMap(*joint);
  }
}

}  // namespace morvanto
