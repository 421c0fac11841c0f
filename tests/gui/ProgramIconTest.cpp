// The program's icon: the icon theme's when it has one, else the picture the
// package installs, drawn from the program's resources at every size a
// desktop asks for.
#include "app/ProgramIcon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The colour at the middle of the icon drawn size x size: what a user sees.
QColor Middle(const QIcon &icon, int size)
{
    const QImage image = icon.pixmap(size, size).toImage();
    if (image.width() < size || image.height() < size)
        return {};
    return image.pixelColor(size / 2, size * 9 / 10); // the body below the cells
}

// An icon theme with nothing in it, or with a plain square for the program.
class IconTheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        savedFallbackPaths = QIcon::fallbackSearchPaths();
        ASSERT_TRUE(folder.isValid());
        QIcon::setThemeSearchPaths({folder.path()});
        QIcon::setFallbackSearchPaths({});
        MakeTheme();
        QIcon::setThemeName(QStringLiteral("test-theme"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setFallbackSearchPaths(savedFallbackPaths);
        QIcon::setThemeName(savedTheme);
    }
    void MakeTheme(bool withProgramIcon = false)
    {
        const QString theme = folder.filePath(QStringLiteral("test-theme"));
        QDir().mkpath(theme + QStringLiteral("/48x48/apps"));
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=test-theme\nDirectories=48x48/apps\n\n"
                    "[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        if (withProgramIcon) {
            QImage square(48, 48, QImage::Format_ARGB32);
            square.fill(Qt::red);
            ASSERT_TRUE(square.save(theme + QStringLiteral("/48x48/apps/") + DesktopId() + QStringLiteral(".png")));
        }
    }

    QTemporaryDir folder;
    QStringList savedPaths, savedFallbackPaths;
    QString savedTheme;
};

TEST_F(IconTheme, WithoutTheThemesIconTheShippedPictureIsDrawnAtEverySize)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 22, 32, 48, 64, 128, 256}) {
        const QColor middle = Middle(icon, size);
        ASSERT_TRUE(middle.isValid()) << size << " px: no picture";
        // The picture's dark slate body, opaque.
        EXPECT_EQ(middle.alpha(), 255) << size << " px";
        EXPECT_LT(middle.value(), 110) << size << " px";
        EXPECT_GT(middle.blue(), middle.red()) << size << " px";
    }
}

TEST_F(IconTheme, TheThemesIconWins)
{
    MakeTheme(true);
    QIcon::setThemeName(QString());
    QIcon::setThemeName(QStringLiteral("test-theme")); // read the theme again
    EXPECT_EQ(Middle(ProgramIcon(), 48), QColor(Qt::red));
}

} // namespace
