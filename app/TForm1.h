// The main window: three pages ("Files", "Table", "Video"), the main menu,
// the popup menus, the status bar and the 200 ms timer. Every component
// carries its design name as objectName. The handlers are defined in the
// source files of the subsystem that owns them.
#pragma once

#include <QMainWindow>
#include <QByteArray>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QAction;
class QGroupBox;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class TOpenDialog;
class PictureSaver;
class TPageControl;
class TProgressBar;
class TStatusBar;
class CellFocusFrame;
class FullScreenMode;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- Components -------------------------------------------------------
    TStatusBar *StatusBar1 = nullptr;
    TPageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;

    // Files page
    QListWidget *ListBox1 = nullptr;
    QWidget *Panel5 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QPushButton *BitBtn7 = nullptr;

    // Table page
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QSlider *TrackBar2 = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // Video page
    QWidget *Panel6 = nullptr;
    QWidget *Panel3 = nullptr;
    QWidget *Panel4 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QSlider *TrackBar4 = nullptr;
    TProgressBar *ProgressBar2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

    // Main menu
    QMenu *File1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Savepicture1 = nullptr;
    QAction *Savelabels1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Clear1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *able1 = nullptr;
    QAction *N2x21 = nullptr;
    QAction *N3x31 = nullptr;
    QAction *N4x41 = nullptr;
    QAction *N5x51 = nullptr;
    QAction *N6x61 = nullptr;
    QAction *N11 = nullptr;
    QMenu *Soundfrom1 = nullptr;
    QAction *Everycell1 = nullptr;
    QAction *Chosencell1 = nullptr;
    QAction *Nocell1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Manual1 = nullptr;
    QAction *N3 = nullptr;
    QAction *About1 = nullptr;
    QMenu *Recent1 = nullptr; // File > Recent, the last files opened
    QMenu *View1 = nullptr;
    QAction *FullScreen1 = nullptr;

    // PopupMenu1: belongs to the form, shown by nobody.
    QMenu *PopupMenu1 = nullptr;
    QAction *Play1 = nullptr;
    QAction *Pause1 = nullptr;
    QAction *Stop1 = nullptr;
    QAction *MoveTo1 = nullptr;
    QAction *Open2 = nullptr;
    QAction *Rewind1 = nullptr;
    QAction *Getcoords1 = nullptr;
    QAction *Setcoords1 = nullptr;
    QAction *Filesinfo1 = nullptr;
    QAction *N4 = nullptr;
    QAction *Playone1 = nullptr;
    QAction *Pauseone1 = nullptr;
    QAction *Openone1 = nullptr;
    QAction *Closeone1 = nullptr;
    QAction *Moveone1 = nullptr;
    QAction *Rewindone1 = nullptr;

    // PopupMenu2: volume presets, on both volume boxes.
    QMenu *PopupMenu2 = nullptr;
    QAction *Mute1 = nullptr;
    QAction *N5 = nullptr;
    QAction *Middle1 = nullptr;
    QAction *N6 = nullptr;
    QAction *Maximum1 = nullptr;

    // PopupMenu3: table speed presets.
    QMenu *PopupMenu3 = nullptr;
    QAction *Minimum1 = nullptr;
    QAction *N7 = nullptr;
    QAction *Normal1 = nullptr;
    QAction *N8 = nullptr;
    QAction *Maximum2 = nullptr;

    // PopupMenu4: single-view speed presets.
    QMenu *PopupMenu4 = nullptr;
    QAction *Minimum2 = nullptr;
    QAction *N9 = nullptr;
    QAction *Normal2 = nullptr;
    QAction *N10 = nullptr;
    QAction *Maximum3 = nullptr;

    CellFocusFrame *CellFrame = nullptr; // the keyboard's mark on a cell (table/)
    int FramedCell = -1;                 // the cell it marks, -1 for none

    QTimer *Timer1 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    // Makes the pictures File → Save picture… saves, off the GUI thread.
    PictureSaver *PictureSaver1 = nullptr;
    QVector<QPixmap> ImageList1;

    // --- Handlers ---------------------------------------------------------
    // Shell (app/)
    void Exit1Click();
    void Manual1Click();
    void PageControl1Changing(bool &AllowChange);
    void About1Click();

    // File list (filelist/)
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void Filesinfo1Click();
    void ListBox1Click();
    // Appends files as Add appends the dialog's choice (Add, drops, the
    // command line).
    void AppendFiles(const QStringList &files);
    // The files and file URIs named on the command line: appended in order,
    // the first then opened as a table as a double click would.
    void OpenFromCommandLine(const QStringList &arguments);

    // Picture of the table or the single view (app/SavePictureHandlers.cpp)
    void Savepicture1Click();

    // Cell layout (table/)
    void Getcoords1Click();
    void Setcoords1Click();
    void FormResize();
    void N2x21Click();
    void N3x31Click();
    void N4x41Click();
    void N5x51Click();
    void N6x61Click();

    // Table playback (table/)
    void ListBox1DblClick();
    void Open2Click();
    void Play1Click();
    void Pause1Click();
    void Stop1Click();
    void Rewind1Click();

    // Playback monitor (table/)
    void Timer1Timer();
    void ProgressBar1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The pointer over the table's bar: where a click would move the cells.
    void ProgressBar1MouseMove(int X);
    // The middle-click jump into the single view at cell i's moment.
    void JumpToCell(int i);
    // Every cell by the same seconds, as a click on the bar moves them.
    void SeekTableBy(double seconds);

    // The cells by keyboard and for assistive technology (table/)
    void NameCells();
    void MoveCellFocus(int columns, int rows);
    void PlaceCellFocusFrame();
    void JumpToFramedCell();

    // Single view (single/)
    void Openone1Click();
    void Closeone1Click();
    void Playone1Click();
    void Pauseone1Click();
    void Rewindone1Click();
    void ProgressBar2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void SingleViewTick();
    void LetterboxSingleView();
    void SeekSingleViewBy(double seconds);
    // The pointer over the single view's bar: the film time under it.
    void ProgressBar2MouseMove(int X);

    // Volume and speed (sound/)
    void TrackBar1Change();
    void TrackBar3Change();
    void TrackBar2Change();
    void TrackBar4Change();
    void Mute1Click();
    void Middle1Click();
    void Maximum1Click();
    void Minimum1Click();
    void Normal1Click();
    void Maximum2Click();
    void Minimum2Click();
    void Normal2Click();
    void Maximum3Click();
    void VolumeFollowUp();
    // M: silence, and the level from before again (sound/).
    void ToggleMute();

    // Fullscreen (app/)
    void FullScreen1Click();
    bool IsFullScreen() const;
    // The window as it was before fullscreen, for remembering it.
    QByteArray WindowGeometry() const;
    bool WindowMaximized() const;

    // Remembered between runs (app/, filelist/)
    void RestoreSettings();
    void SaveSettings() const;
    void RememberRecentFile(const QString &path);
    void RecentFileClick(const QString &path);

    // Which cells are heard (sound/)
    void Everycell1Click();
    void Chosencell1Click();
    void Nocell1Click();
    // The hook of the cell under the pointer and of the keyboard's focus
    // frame: the cell to hear when the sound comes from one cell.
    void SoundFollowsCell(int cell);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Local files dropped on the window join the list (filelist/).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Building the design, one function per region (TForm1Design.cpp).
    void CreateMenus();
    void CreatePopupMenus();
    void CreateFilesPage();
    void CreateTablePage();
    void CreateVideoPage();
    void CreateStatusBar();
    void AssignPictures();

    // Each subsystem binds its own handlers to the components' events.
    void ConnectShellEvents();
    void ConnectFileListEvents();
    void ConnectTableEvents();
    void ConnectSingleViewEvents();
    void ConnectSoundEvents();
    void ConnectCellSoundEvents();
    void ConnectKeyboardEvents();
    void ConnectRecentEvents();
    void ConnectSavePictureEvents();

    FullScreenMode *FullScreen = nullptr;
    int LevelBeforeMute = -1; // the volume M gives back, -1 for none
};

// The one main window, set while it lives.
extern TForm1 *Form1;
