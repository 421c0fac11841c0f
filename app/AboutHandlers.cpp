#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "engine/PlayerState.h"

void TForm1::About1Click()
{
    if (AboutBox)
        AboutBox->exec();
}
