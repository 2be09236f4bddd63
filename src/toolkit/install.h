// Hooks the toolkit into the shell before the framework starts: the window types that
// live in the toolkit, the font defaults of the text readers, and the toolkit's part of
// the shut-down.
#pragma once

namespace morvanto {

void InstallToolkit();

}  // namespace morvanto
