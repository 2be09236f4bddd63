// Hands the shell the window types that live in the toolkit.
#pragma once

namespace morvanto {

void ProvideToolkitWindowTypes();

}  // namespace morvanto
