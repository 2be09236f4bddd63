// Tables of the minigames' configurations from Lua expressions, for the rule tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fw/script.h"

namespace minigametest {

class LuaTables {
 public:
  LuaTables() : script_(new TScript()) {}
  // The table an expression gives; the caller owns it.
  std::unique_ptr<TLuaTable> Table(const std::string& expression) {
    EXPECT_TRUE(script_->DoLuaString(("test_table = " + expression).c_str()));
    return std::unique_ptr<TLuaTable>(script_->GetGlobalTable("test_table"));
  }

 private:
  std::unique_ptr<TScript> script_;
};

}  // namespace minigametest
