// The game's Main, called once by the framework after it has started.
#pragma once

class TPlatform;

void Main(TPlatform* platform, const char* unused);
