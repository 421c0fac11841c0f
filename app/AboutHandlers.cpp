// The About dialog's handlers and the main window's Help -> About.
#include "app/CursorGaze.h"
#include "app/DesktopOpener.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "engine/PlayerState.h"
#include "table/MiddleButton.h"

#include <QLabel>
#include <QUrl>

namespace {

// The product page on the maker's web host.
const QString ProductPage = QStringLiteral("https://www.example.com/product.php?id=6");

} // namespace

void TForm1::About1Click()
{
    if (AboutBox)
        AboutBox->exec(); // the modal result is not used
}

void TAboutBox::CommentsClick()
{
    // A browser that cannot be started is the desktop's to report; the
    // dialog stays open either way.
    OpenWithDesktop(QUrl(ProductPage));
}

void TAboutBox::Timer1Timer()
{
    // The picture's real place on the screen, inside the panel and below the
    // window's frame and caption, so the figure looks at the cursor itself.
    const QRect picture(Image1->mapToGlobal(QPoint(0, 0)), Image1->size());
    const int k = PictureTowardCursor(CursorScreenPos(), picture);
    for (int i = 0; i < static_cast<int>(images_.size()); ++i)
        images_[i]->setVisible(i + 1 == k);
}
