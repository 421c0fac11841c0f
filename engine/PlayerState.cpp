#include "engine/PlayerState.h"

PlayerState player;
TForm1 *Form1 = nullptr;
TAboutBox *AboutBox = nullptr;
