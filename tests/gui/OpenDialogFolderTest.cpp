// The open dialog starts where the user last chose files, also in a later
// run, remembered in the freedesktop config folder; its options stay those of
// the design: existing files, several at once, no filter, no title.
#include "filelist/LastFolder.h"
#include "filelist/TOpenDialog.h"
#include "tests/support/FormFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class OpenDialogFolder : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(films.isValid());
        ASSERT_TRUE(QDir(films.path()).mkpath(QStringLiteral("holiday")));
        ASSERT_TRUE(QDir(films.path()).mkpath(QStringLiteral("work")));
    }
    QString In(const char *sub) const { return films.filePath(QLatin1String(sub)); }
    void Add(const QStringList &files)
    {
        dialogAnswers.push_back(files);
        form->BitBtn5Click();
    }

    QTemporaryDir films;
};

TEST_F(OpenDialogFolder, TheFirstRunStartsWhereTheDialogLikes)
{
    Add({In("holiday/a.mp4")});
    ASSERT_EQ(dialogStartFolders.size(), 1u);
    EXPECT_EQ(dialogStartFolders[0], QString());
}

TEST_F(OpenDialogFolder, EachRunStartsInTheFolderOfTheLastChoice)
{
    Add({In("holiday/a.mp4"), In("holiday/b.mp4")});
    Add({In("work/c.mp4")});
    dialogAnswers.push_back(std::nullopt); // cancelled: remembers nothing
    form->BitBtn5Click();
    Add({In("holiday/d.mp4")});
    EXPECT_EQ(dialogStartFolders,
              (std::vector<QString>{QString(), In("holiday"), In("work"), In("work")}));
}

TEST_F(OpenDialogFolder, TheFolderIsRememberedAcrossRunsInTheConfigFolder)
{
    Add({In("work/c.mp4")});

    // The settings file lies in the freedesktop config folder of the user.
    const QString file = configHome.filePath(QStringLiteral("tessaplay-devo/tessaplay-devo.conf"));
    EXPECT_EQ(SettingsFilePath(), file);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("OpenDialog/LastFolder")).toString(),
              In("work"));

    // A new run: a new window, a new dialog.
    form.reset();
    form = std::make_unique<TForm1>();
    form->Timer1->stop();
    Add({In("holiday/a.mp4")});
    ASSERT_EQ(dialogStartFolders.size(), 2u);
    EXPECT_EQ(dialogStartFolders[1], In("work"));
}

TEST_F(OpenDialogFolder, AFolderThatIsGoneIsForgotten)
{
    Add({In("work/c.mp4")});
    ASSERT_TRUE(QDir(In("work")).removeRecursively());
    Add({In("holiday/a.mp4")});
    EXPECT_EQ(dialogStartFolders.back(), QString());
}

TEST_F(OpenDialogFolder, TheRealDialogKeepsItsOptions)
{
    QFileDialog dialog;
    TOpenDialog::Configure(dialog, In("holiday"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), In("holiday"));
    // No title of the program's: the dialog's own.
    EXPECT_EQ(dialog.windowTitle(), QFileDialog().windowTitle());
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    // No filter: every file shows.
    EXPECT_EQ(dialog.filter() & QDir::Files, QDir::Files);
    EXPECT_LE(dialog.nameFilters().size(), 1);
    for (const QString &filter : dialog.nameFilters())
        EXPECT_TRUE(filter.contains(QLatin1String("(*)"))) << filter.toStdString();
}

} // namespace
