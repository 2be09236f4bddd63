// The one-line text field: typed characters, the length limit, Backspace over UTF-8,
// Enter running the command, the keyboard focus, and GetFieldText for dialog scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fw/controls.h"
#include "fw/file.h"
#include "fw/time.h"
#include "fw/windowmanager.h"
#include "test_support.h"

namespace {

// Drives a dialog with two text fields through the window manager and checks where characters,
// Backspace, Enter and clicks end up. The dialog is built from a Lua style, and input goes to
// HandleEvent instead of to a field, so the focus decides who receives it. Results are read from
// the fields and, for the script side, through Lua globals. The first field has a limit of five
// characters and a command; the second declines the initial focus and starts with a text longer
// than the default limit.
const char* kDialog =
    "dialog = { type = 'TWindow', name = 'body', modal_name = 'new_profile', x = 100, y = 100,"
    "  w = 400, h = 300, children = {"
    "    { type = 'TEdit', name = 'first', x = 10, y = 10, w = 300, h = 40, max_length = 5,"
    "      command = 'entered = GetFieldText(\"first\")' },"
    "    { type = 'TEdit', name = 'second', x = 10, y = 100, w = 300, h = 40, focus = false,"
    "      text = 'abcdefghijklmnopqrstuvwxyz0123456789' },"
    "  } }";

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::TimeSource::UseVirtual(0);
    fw::Content::SetRoot(testsupport::MakeTempDir("text-field"));
    wm_.reset(new TWindowManager());
    ASSERT_TRUE(wm_->GetScript()->DoLuaString(kDialog));
    std::unique_ptr<TLuaTable> style(wm_->GetScript()->GetGlobalTable("dialog"));
    modal_ = wm_->PushModal(style.get());
    ASSERT_NE(modal_, nullptr);
    first_ = dynamic_cast<TEdit*>(modal_->GetChildWindow("first"));
    second_ = dynamic_cast<TEdit*>(modal_->GetChildWindow("second"));
    ASSERT_TRUE(first_ && second_);
  }
  void TearDown() override { wm_.reset(); }

  void Send(uint32_t type, uint32_t key) {
    TEvent e;
    e.mType = type;
    e.mKey = key;
    wm_->HandleEvent(e);
  }
  // What the platform makes of typed text: one character event per code point.
  void Type(const std::u32string& text) {
    for (char32_t c : text) Send(TEvent::kChar, uint32_t(c));
  }
  // Evaluates an expression by assigning it to the global `probe` and reading that back as a
  // string. Nil gives "(nil)", which keeps it apart from an empty string. The text is copied
  // before the pop, because Lua may free it once it is off the stack.
  std::string Lua(const char* expression) {
    const std::string statement = std::string("probe = ") + expression;
    EXPECT_TRUE(wm_->GetScript()->DoLuaString(statement.c_str()));
    lua_State* L = wm_->GetScript()->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "probe");
    const char* s = lua_tostring(L, -1);
    std::string v = s ? s : "(nil)";
    lua_pop(L, 1);
    return v;
  }

  std::unique_ptr<TWindowManager> wm_;
  TModalWindow* modal_ = nullptr;
  TEdit* first_ = nullptr;
  TEdit* second_ = nullptr;
};

TEST_F(TextFieldTest, TypedCharactersGoToTheFocusedFieldUpToItsLimit) {
  EXPECT_TRUE(first_->HasFocus()) << "a field takes the focus when it is built";
  EXPECT_FALSE(second_->HasFocus());
  EXPECT_EQ(second_->GetLength(), 24) << "a style text is cut to the default limit";

  Type(U"Zo\u00e9");
  Send(TEvent::kChar, 7);       // a control character is no text
  Send(TEvent::kChar, 0xd800);  // nor is a lone surrogate
  EXPECT_EQ(first_->GetText(), "Zo\xc3\xa9");
  EXPECT_EQ(first_->GetLength(), 3);
  Type(U"\U0001F418xyz");
  // Three characters were there, so the elephant and the x fill the field and y and z are dropped.
  // The limit counts characters, not bytes: these five take nine bytes.
  EXPECT_EQ(first_->GetText(), "Zo\xc3\xa9\xf0\x9f\x90\x98x") << "five characters at most";

  // Backspace takes whole characters, multi-byte ones included, and stops at empty.
  for (const char* expected : {"Zo\xc3\xa9\xf0\x9f\x90\x98", "Zo\xc3\xa9", "Zo", "Z", "", ""}) {
    Send(TEvent::kKey, TEvent::kBackspace);
    EXPECT_EQ(first_->GetText(), expected);
  }
  EXPECT_EQ(second_->GetLength(), 24) << "the other field heard nothing";
}

TEST_F(TextFieldTest, AClickMovesTheFocusAndEnterRunsTheCommand) {
  TEvent click;
  click.mType = TEvent::kMouseDown;
  // The dialog stands at 100,100 and the field at 10,100 inside it, so on screen it covers x from
  // 110 to 410 and y from 200 to 240.
  click.mPoint = TPoint(150, 220);  // inside "second"
  wm_->HandleEvent(click);
  EXPECT_TRUE(second_->HasFocus());
  EXPECT_FALSE(first_->HasFocus());
  Send(TEvent::kKey, TEvent::kBackspace);
  EXPECT_EQ(second_->GetLength(), 23);

  click.mPoint = TPoint(150, 130);
  wm_->HandleEvent(click);
  Type(U"Ann");
  EXPECT_EQ(Lua("GetFieldText('first')"), "Ann");
  EXPECT_EQ(Lua("GetFieldText('nothing')"), "");
  // Typing alone does not run the command; the global appears only after Enter.
  EXPECT_EQ(Lua("entered"), "(nil)");
  Send(TEvent::kKey, TEvent::kEnter);
  EXPECT_EQ(Lua("entered"), "Ann");
}

}  // namespace
