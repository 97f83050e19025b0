#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "device/result.h"

class About;
class BramDialog;
class ShelfDialog;
class Console;
class QCloseEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QThread;
class QPushButton;
class QVBoxLayout;
class ResultPanel;
class Settings;

#include "dump/bram_session.h"
#include "dump/dump_session.h"

namespace zorvi {
class USBPortWin;
struct CartInfoReport;
struct DeviceInfo;
class ReadFlashThread;
} // namespace zorvi

// The folder the first Read ROM proposes its file in.
QString first_dump_folder();

// The program's one window: settings and logo, the command buttons, and the log console with the
// progress bar. Its slots carry the commands; the cartridge work itself is done by the core
// (Cart Info, the dump worker) and only reported here.
class Gui : public QWidget {
    Q_OBJECT
public:
    explicit Gui(QWidget* parent = nullptr);
    // Stops a dump that is still running (see closeEvent). The worker and the port the window
    // made itself are its children and go with it, the worker first.
    ~Gui() override;

    // The reader to use, as a device address (the --device option); without it the window takes
    // $ZORVI_DEVICE, else the first FTDI device. Set before the port is first made.
    void set_device_address(const std::string& address) { device_address = address; }
    // True while the start-up check is talking to the reader.
    bool startup_check_running() const { return startup_thread != nullptr; }
    // True while Cart Info is talking to the reader.
    bool cart_info_running() const { return cart_info_thread != nullptr; }

signals:
    // The start-up check has printed its result.
    void startup_check_finished();
    // Cart Info has printed its result.
    void cart_info_finished();

public slots:
    // Looks for the reader once, at start-up, and reports its firmware version, or why it was
    // not found. The talk with the reader runs on a thread of its own, so that the window paints
    // and answers while a silent reader times out; Cart Info and Read ROM wait for it.
    void startup_info();
    // true: idle (Cart Info and Read ROM enabled, Cancel disabled); false: dumping.
    void setEnabledButtons(bool stan);
    // Prints why (when the result says), the result line and a separator, empties the progress
    // bar and returns to idle.
    void print_result(const zorvi::Result& result);
    // Read ROM: asks for a file and starts the dump worker on it.
    void read_flash();
    // Cart Info: the reader's firmware version and the inserted card's title and size. The talk
    // with the reader runs on a thread of its own, as the dump does; the window stays live.
    void show_info();
    void about();
    // Backup RAM: the dialog for a Tennokoe Bank card's saves, on the window's port.
    void backup_ram();
    // Shelf: every dump remembered, what the game lists still lack, and the shelf's own DAT.
    void show_shelf();
    void setProgress(int ile, int max);
    // The dump worker's reports: the card is known and reading begins; the second reading
    // begins; the end, with the verdict and what is left on disk.
    void dump_started(int size, const QStringList& notes, bool us_card);
    void verifying_started();
    void dump_finished();
    // The window's one device port, made on first use and kept for the rest of the run.
    zorvi::USBPortWin* create_port();

protected:
    // What the window asks of the user and of the system, one call each, so that a test can
    // answer in place of a person or a device.

    // The port that create_port() makes on its first call; the default is the reader at
    // $ZORVI_DEVICE (or the first FTDI device), owned by the window. A port made by an override
    // stays its maker's.
    virtual zorvi::USBPortWin* make_port();
    // The save dialog of Read ROM: the chosen path, or an empty string when the user cancels.
    virtual QString ask_save_file_name(const QString& caption, const QString& dir, const QString& filter);
    // Asked only when the suffix rule turned the chosen name into the name of another file that
    // already exists: true replaces it.
    virtual bool confirm_overwrite(const QString& path);
    // Runs the About dialog modally.
    virtual void run_about_dialog(About* dialog);
    // Runs the Backup RAM dialog modally (it has started reading the card).
    virtual void run_backup_ram_dialog(BramDialog* dialog);
    // Runs the Shelf dialog modally.
    virtual void run_shelf_dialog(ShelfDialog* dialog);
    // Asked when the window is closed while a dump runs: true stops the dump and closes. The
    // question goes away by itself (false) when the dump ends meanwhile.
    virtual bool confirm_close_during_dump();
    // Asked before any block is read when the card contradicts the size or system chosen by hand.
    virtual zorvi::ConflictAnswer ask_about_conflict(const zorvi::ChoiceConflict& conflict);

    // A dump still running when the window closes is cancelled and waited for, so that the port
    // is closed and the part already read is in the file before the program ends.
    void closeEvent(QCloseEvent* event) override;

    Settings* settings_box;
    Console* console;
    QGridLayout* grid;
    QVBoxLayout* left_column;
    QVBoxLayout* log_column;
    QVBoxLayout* button_column;
    QHBoxLayout* progress_row;
    QProgressBar* progress;
    QLabel* logo;
    QPushButton* cancel_button;
    QPushButton* info_button;
    QPushButton* read_button;
    QPushButton* backup_ram_button;
    QPushButton* shelf_button;
    QPushButton* about_button;
    ResultPanel* result_panel;
    QString file_name;
    QString last_dir;
    zorvi::ReadFlashThread* worker;
    zorvi::USBPortWin* port;
    std::optional<std::string> device_address;
    QThread* startup_thread = nullptr;
    QThread* cart_info_thread = nullptr;

    QString proposed_title;   // the title Cart Info found for the card in the slot ("" after a result)
    QElapsedTimer dump_clock; // since the first block of the dump, for speed and time left
    int readings_planned = 1; // 2 when a second reading may follow the first
    int reading_now = 1;
    bool question_open = false; // a question of the running dump waits for the user

private:
    void finish_startup_check(const zorvi::Result& result, const zorvi::DeviceInfo& info);
    // Runs `job` on a thread of its own (held in `running` while it lasts) with the window's port
    // opened for it, then `done` on the window's thread.
    void run_with_reader(QThread*& running, std::function<void(zorvi::USBPortWin*, const zorvi::Result&)> job,
                         std::function<void()> done);
    // `backup_ram`: the listing of a card whose locked RAM showed, when it was asked.
    void finish_cart_info(const zorvi::CartInfoReport& report, const std::optional<zorvi::BramOutcome>& backup_ram);
    void show_dump_result(const zorvi::DumpOutcome& outcome);
    void make_room_for_result();
    // Read ROM's proposal in the folder used last: the title Cart Info found for this card, else
    // the first free "dump N.pce".
    QString proposed_file_name() const;
    // Buttons and settings as the state is: idle, or busy with the reader (dump or Cart Info).
    void set_busy(bool busy);
    void stop_running_dump();
    void remember_last_dir();
    void reset_progress();
};
