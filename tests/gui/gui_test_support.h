#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <QString>
#include <QSettings>
#include <QStringList>

#include "app/gui.h"
#include "device/clock.h"
#include "device/usb_port_win.h"
#include "sim/hucard.h"
#include "sim/reader_model.h"
#include "support/sim_reader.h"

class QTextEdit;

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace guitest {

// The console as a list of paragraphs; a horizontal rule shows as "<hr>".
QStringList console_lines(const QTextEdit* console);

// Runs the event loop until `done` holds or `limit_ms` of real time have passed; true when it held.
bool wait_until(const std::function<bool()>& done, int limit_ms = 30000);

// A reader on the in-process model, reached through the real device port.
using SimReader = zorvi::test::SimReader;

// A port whose device is never there.
std::unique_ptr<zorvi::USBPortWin> make_absent_reader_port();

std::vector<std::uint8_t> read_file_bytes(const QString& path);

// The window with a test's port and scripted answers in place of the dialogs. The members the
// tests look at are made public here.
class TestGui : public Gui {
public:
    // Each window starts as on a first run: no remembered Read ROM folder.
    explicit TestGui(zorvi::USBPortWin* test_port) : Gui(forget_settings()), test_port_(test_port) {}

    struct SaveDialogCall {
        QString caption;
        QString dir;
        QString filter;
    };

    std::deque<QString> save_answers; // one per dialog; empty = the user cancels
    std::vector<SaveDialogCall> save_dialog_calls;
    bool overwrite_answer = false;
    QStringList overwrite_questions;
    bool close_answer = true; // stop a running dump and close
    int close_questions = 0;
    // The answer to "The card reads as ...; dump ... as chosen?", and the questions asked.
    zorvi::ConflictAnswer conflict_answer = zorvi::ConflictAnswer::as_chosen;
    std::vector<zorvi::ChoiceConflict> conflict_questions;
    int ports_made = 0;

    using Gui::about_button;
    using Gui::cancel_button;
    using Gui::console;
    using Gui::file_name;
    using Gui::info_button;
    using Gui::logo;
    using Gui::progress;
    using Gui::read_button;
    using Gui::result_panel;
    using Gui::settings_box;
    using Gui::worker;

    bool idle() const;
    bool busy() const;

protected:
    zorvi::USBPortWin* make_port() override
    {
        ++ports_made;
        return test_port_;
    }
    QString ask_save_file_name(const QString& caption, const QString& dir, const QString& filter) override;
    bool confirm_overwrite(const QString& path) override
    {
        overwrite_questions << path;
        return overwrite_answer;
    }
    bool confirm_close_during_dump() override
    {
        ++close_questions;
        return close_answer;
    }
    zorvi::ConflictAnswer ask_about_conflict(const zorvi::ChoiceConflict& conflict) override
    {
        conflict_questions.push_back(conflict);
        return conflict_answer;
    }
    static QWidget* forget_settings()
    {
        QSettings().remove(QStringLiteral("read_rom/last_folder"));
        return nullptr;
    }

private:
    zorvi::USBPortWin* test_port_;
};

} // namespace guitest
