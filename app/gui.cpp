#include "app/gui.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QMetaObject>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include "app/about.h"
#include "app/bram_dialog.h"
#include "app/shelf_dialog.h"
#include "app/console.h"
#include "app/result_panel.h"
#include "app/file_naming.h"
#include "app/settings.h"
#include "card/cart_info_command.h"
#include "dump/bram_session.h"
#include "dump/dump_plan.h"
#include "dump/job_progress.h"
#include "app/read_flash_thread.h"
#include "words/dump_words.h"
#include "words/verdict_text.h"
#include "words/failure_words.h"
#include "card/card_detect.h"
#include "dump/file_naming.h"
#include "device/device_address.h"
#include "device/commands.h"
#include "device/usb_port_win.h"
#include "program_version.h"

#include "logo.xpm"

namespace {

QString version_text()
{
    return QString::fromLatin1(zorvi::program_version);
}

QString separator()
{
    return QString::fromLatin1(zorvi::console_separator);
}

// Console lines the window should show at the least.
constexpr int console_lines_shown = 20;

} // namespace

// Where the first Read ROM proposes its file: the folder the program was started in, as a terminal
// user expects. On Windows that is the program's own folder when it is started from the Start menu,
// which a user may not write to: the Documents folder there.
QString first_dump_folder()
{
#ifdef _WIN32
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QStringLiteral(".");
#endif
}

Gui::Gui(QWidget* parent)
    : QWidget(parent),
      last_dir(QSettings().value(QStringLiteral("read_rom/last_folder"), first_dump_folder()).toString())
{
    QThread::currentThread()->setPriority(QThread::NormalPriority);

    setWindowTitle(tr("Zorvi PC Engine Cartridge Dumper ") + version_text());

    grid = new QGridLayout(this);
    left_column = new QVBoxLayout;
    log_column = new QVBoxLayout;
    button_column = new QVBoxLayout;
    progress_row = new QHBoxLayout;

    logo = new QLabel(this);
    logo->setFixedSize(200, 162);

    settings_box = new Settings(this);

    left_column->addWidget(settings_box);
    left_column->addWidget(logo);
    left_column->addStretch(1);
    grid->addLayout(left_column, 0, 0);

    console = new Console(this);

    logo->setPixmap(QPixmap(logo_xpm));

    log_column->addWidget(console);
    // At least twenty lines of the console, whatever the font.
    console->setMinimumHeight(console->fontMetrics().lineSpacing() * console_lines_shown + 2 * console->frameWidth() +
                              8);

    result_panel = new ResultPanel(this);
    log_column->addWidget(result_panel);

    progress = new QProgressBar(this);
    progress_row->addWidget(progress);

    cancel_button = new QPushButton(tr("Cancel"), this);
    cancel_button->setEnabled(false);
    progress_row->addWidget(cancel_button);

    log_column->addLayout(progress_row);
    grid->addLayout(log_column, 0, 2);

    // Alt and the underlined letter, as everywhere; the translations pick their own letters.
    info_button = new QPushButton(tr("&Cart Info"), this);
    read_button = new QPushButton(tr("&Read ROM"), this);
    backup_ram_button = new QPushButton(tr("Backup RAM…"), this);
    shelf_button = new QPushButton(tr("Shelf…"), this);
    about_button = new QPushButton(tr("&About"), this);

    button_column->addSpacing(10);
    button_column->addWidget(info_button, 32);
    button_column->addWidget(read_button);
    button_column->addWidget(backup_ram_button);
    button_column->addWidget(shelf_button);
    button_column->addSpacing(20);
    button_column->addWidget(about_button);
    button_column->addStretch(1);
    grid->addLayout(button_column, 0, 1);

    worker = new zorvi::ReadFlashThread(this); // a child: deleted with the window, after ~Gui stopped it
    port = nullptr;

    connect(cancel_button, &QPushButton::clicked, worker, &zorvi::ReadFlashThread::canceled);
    connect(read_button, &QPushButton::clicked, this, &Gui::read_flash);
    connect(info_button, &QPushButton::clicked, this, &Gui::show_info);
    connect(about_button, &QPushButton::clicked, this, &Gui::about);
    connect(backup_ram_button, &QPushButton::clicked, this, &Gui::backup_ram);
    connect(shelf_button, &QPushButton::clicked, this, &Gui::show_shelf);
    // The worker's signals are emitted on its own thread and arrive here queued, in order.
    connect(worker, &zorvi::ReadFlashThread::set_progress, this, &Gui::setProgress);
    connect(worker, &zorvi::ReadFlashThread::ended, this, &Gui::dump_finished);
    connect(worker, &zorvi::ReadFlashThread::dump_started, this, &Gui::dump_started);
    connect(worker, &zorvi::ReadFlashThread::verifying, this, &Gui::verifying_started);

    // The worker asks its questions through the window's thread and waits for the answer.
    worker->resolve_conflict = [this](const zorvi::ChoiceConflict& conflict) {
        zorvi::ConflictAnswer answer = zorvi::ConflictAnswer::cancel;
        QMetaObject::invokeMethod(
            this,
            [this, &conflict, &answer] {
                question_open = true;
                answer = ask_about_conflict(conflict);
                question_open = false;
            },
            Qt::BlockingQueuedConnection);
        return answer;
    };

    reset_progress();

    resize(980, 0); // the height the console's twenty lines ask for
    const QByteArray geometry = QSettings().value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);

    console->print(tr("Zorvi PC Engine Cartridge Dumper version ") + version_text() + tr(" started."));
}

Gui::~Gui()
{
    stop_running_dump();
    // A start-up check still waiting for a silent reader ends at its time-out; the port must
    // not be left in use by a thread that outlives the window.
    for (QThread* thread : {cart_info_thread, startup_thread}) {
        if (thread) {
            thread->wait();
            delete thread;
        }
    }
}

void Gui::run_with_reader(QThread*& running, std::function<void(zorvi::USBPortWin*, const zorvi::Result&)> job,
                          std::function<void()> done)
{
    // The thread opens the window's port, hands it to the job and closes it when the job is done,
    // on every path (usb_port_win.h: who opens the port closes it).
    zorvi::USBPortWin* reader = create_port();
    running = QThread::create([reader, job = std::move(job)] {
        const zorvi::Result opened = reader->open_port();
        job(reader, opened);
        reader->close_port();
    });
    connect(running, &QThread::finished, this, [&running, done = std::move(done)] {
        running->deleteLater();
        running = nullptr;
        done();
    });
    running->start();
}

void Gui::startup_info()
{
    if (startup_thread)
        return;
    // The port belongs to the check until it ends: the commands that use it wait.
    info_button->setEnabled(false);
    read_button->setEnabled(false);
    backup_ram_button->setEnabled(false);
    progress->setRange(0, 0); // a moving bar while the reader is asked

    auto result = std::make_shared<zorvi::Result>();
    auto info = std::make_shared<zorvi::DeviceInfo>();
    run_with_reader(
        startup_thread,
        [result, info](zorvi::USBPortWin* reader, const zorvi::Result& opened) {
            *result = opened.ok() ? zorvi::read_device_info(reader, info.get()) : opened;
        },
        [this, result, info] { finish_startup_check(*result, *info); });
}

void Gui::finish_startup_check(const zorvi::Result& result, const zorvi::DeviceInfo& info)
{
    reset_progress();
    if (!worker->isRunning()) {
        info_button->setEnabled(true);
        read_button->setEnabled(true);
        backup_ram_button->setEnabled(true);
    }
    if (result.ok()) {
        console->print(tr("Device connected"));
        console->print(zorvi::line_text(zorvi::firmware_line(info)));
    } else {
        // The reason and what to do about it: not plugged in, no permission, busy, or a port on
        // which no reader answers.
        console->print(tr("Device not found!"));
        console->print(zorvi::message_text(result.reason));
    }
    console->print(separator());
    emit startup_check_finished();
}

void Gui::set_busy(bool busy)
{
    settings_box->setEnabled(!busy);
    info_button->setEnabled(!busy);
    read_button->setEnabled(!busy);
    cancel_button->setEnabled(busy && worker->isRunning());
}

void Gui::setEnabledButtons(bool stan)
{
    // The size and system of a running dump are fixed: its choices can't change under it.
    settings_box->setEnabled(stan);
    info_button->setEnabled(stan);
    read_button->setEnabled(stan);
    backup_ram_button->setEnabled(stan);
    cancel_button->setEnabled(!stan);
}

void Gui::print_result(const zorvi::Result& result)
{
    if (!result.reason.empty())
        console->print(zorvi::message_text(result.reason));
    console->print(zorvi::result_line_text(result.outcome));
    console->print(separator());
    reset_progress();
    setEnabledButtons(true);
}

QString Gui::proposed_file_name() const
{
    const QDir folder(last_dir);
    if (!proposed_title.isEmpty())
        return folder.filePath(proposed_title + QStringLiteral(".pce"));
    for (int n = 1;; ++n) {
        const QString name = folder.filePath(tr("dump %1.pce").arg(n));
        if (!QFile::exists(name))
            return name;
    }
}

void Gui::read_flash()
{
    if (worker->isRunning() || cart_info_thread || startup_thread)
        return;
    // The device first: a missing reader is said before the user picks a name for nothing, and
    // no file is created or emptied. The window opens the port for the dump and closes it once
    // the dump has ended.
    worker->port = create_port();
    if (zorvi::Result opened = worker->port->open_port(); !opened.ok()) {
        worker->port->close_port();
        zorvi::DumpOutcome none;
        none.result = std::move(opened);
        print_result(none.result);
        show_dump_result(none);
        return;
    }

    // The title Cart Info found for this card, or a free name, in the folder used last.
    const QString proposed = proposed_file_name();
    bool took_proposal = false;
    for (;;) {
        file_name = ask_save_file_name(tr("Read ROM to..."), proposed, tr("PCE Rom Dumps (*.pce)"));
        // Also after a cancelled dialog, which sends the next one back to ".".
        last_dir = zorvi::directory_of(file_name);
        if (file_name.isEmpty()) {
            worker->port->close_port();
            return;
        }
        remember_last_dir();
        const QString confirmed_name = file_name;
        // The proposal taken as it stands: a file already there under that name is never
        // replaced; the dump is kept beside it, as `zorvi-dump read --into` does.
        took_proposal = file_name == proposed;
        file_name = zorvi::apply_dump_suffix(file_name);
        // The dialog asked about replacing the name the user typed, not the one with the suffix.
        // Keeping the file there means another name: back to the save dialog.
        if (took_proposal || file_name == confirmed_name || !QFile::exists(file_name) || confirm_overwrite(file_name))
            break;
    }

    // The session detects the card, dumps into NAME.part, judges and verifies, and replaces an
    // existing NAME (which the user has agreed to) only once the dump is complete.
    zorvi::DumpRequest request;
    request.file = QFile::encodeName(file_name).toStdString();
    request.replace_existing = !took_proposal && QFile::exists(file_name);
    request.keep_both_when_taken = took_proposal;
    request.rom_size = settings_box->size_choice();
    request.system = settings_box->system_choice();
    request.on_conflict = zorvi::ConflictPolicy::ask;
    request.reader_address = zorvi::choose_device_address(device_address);
    request.program = "zorvi-dumper " + std::string(zorvi::program_version);
    request.shelf = zorvi::default_shelf_path().toStdString();
    worker->request = request;

    readings_planned = request.verify ? 2 : 1;
    reading_now = 1;
    dump_clock.invalidate();
    result_panel->clear();
    progress->setRange(0, 0); // moving while the card is looked at
    progress->setFormat(tr("Looking at the card..."));
    setEnabledButtons(false);
    worker->start(QThread::NormalPriority);
}

void Gui::dump_started(int size, const QStringList& notes, bool us_card)
{
    for (const QString& note : notes)
        console->print(note);
    if (worker->request.system == zorvi::SystemChoice::automatic)
        settings_box->setSystem(us_card ? zorvi::CardSystem::tg16 : zorvi::CardSystem::pce);
    console->print(tr("Reading data from Cartridge to file:") + QStringLiteral("\n") + file_name + QStringLiteral("(") +
                   QString::number(size) + QStringLiteral(")"));
    progress->setRange(0, 1);
    progress->setValue(0);
    dump_clock.start();
}

void Gui::verifying_started()
{
    console->print(tr("Not a verified image: reading the card a second time to compare."));
    reading_now = 2;
}

void Gui::dump_finished()
{
    worker->port->close_port();
    const zorvi::DumpOutcome& outcome = worker->outcome;
    const QString reason = zorvi::message_text(zorvi::failure_reason(outcome));
    if (!reason.isEmpty())
        console->print(reason);
    console->print(zorvi::result_line_text(outcome.result.outcome));
    if (outcome.complete()) {
        if (const QString taken = zorvi::taken_name_line(outcome.already_there, QFile::decodeName(outcome.file.c_str()),
                                                         QFile::decodeName(outcome.taken_name.c_str()));
            !taken.isEmpty())
            console->print(taken);
        console->print(zorvi::verdict_line(outcome.verdict));
        if (const QString details = zorvi::verdict_details_line(outcome.verdict); !details.isEmpty())
            console->print(details);
        console->print(tr("File: %1").arg(QFile::decodeName(outcome.file.c_str())));
        console->print(tr("CRC-32: %1  SHA-1: %2")
                           .arg(QString::fromStdString(zorvi::crc32_hex(outcome.hashes.crc32)),
                                QString::fromStdString(outcome.hashes.sha1)));
        console->print(zorvi::message_text(zorvi::second_reading_line(outcome.verification, outcome.reread_blocks)));
        if (!outcome.report_file.empty())
            console->print(tr("Report: %1").arg(QFile::decodeName(outcome.report_file.c_str())));
    } else if (!outcome.part_file.empty()) {
        console->print(zorvi::incomplete_line(false, QFile::decodeName(outcome.part_file.c_str())));
    }
    for (std::size_t i = outcome.notes_at_start; i < outcome.notes.size(); ++i)
        console->print(zorvi::message_text(outcome.notes[i]));
    console->print(separator());

    // The bar stays where the dump ended: full for a complete dump, where it stopped otherwise.
    if (outcome.complete()) {
        progress->setRange(0, 1);
        progress->setValue(1);
        progress->setFormat(tr("Done: %p%"));
    } else {
        if (progress->maximum() == 0)
            progress->setRange(0, 1);
        progress->setFormat(tr("Stopped at %p%"));
    }
    show_dump_result(outcome);
    // What was chosen or found belonged to this card: the next one is looked at anew.
    settings_box->resetToAutomatic();
    proposed_title.clear();
    setEnabledButtons(true);
}

namespace {

ResultPanel::Kind panel_kind(zorvi::DumpStanding standing)
{
    switch (standing) {
    case zorvi::DumpStanding::verified: return ResultPanel::Kind::verified;
    case zorvi::DumpStanding::crc_match: return ResultPanel::Kind::crc_match;
    case zorvi::DumpStanding::differs: return ResultPanel::Kind::differs;
    case zorvi::DumpStanding::suspect: return ResultPanel::Kind::suspect;
    case zorvi::DumpStanding::unknown: break;
    }
    return ResultPanel::Kind::unknown;
}

} // namespace

// The window's minimum size knows nothing of wrapped lines: it grows here to show every line of
// the result area, warnings included, beside the console's twenty lines.
void Gui::make_room_for_result()
{
    if (layout() == nullptr || !layout()->hasHeightForWidth())
        return;
    if (const int needed = layout()->totalHeightForWidth(width()); needed > height())
        resize(width(), needed);
}

void Gui::show_dump_result(const zorvi::DumpOutcome& o)
{
    const QString file = QFile::decodeName(o.file.c_str());
    if (o.complete()) {
        QString name = QString::fromStdString(o.verdict.game_name);
        if (name.isEmpty())
            name = QString::fromStdString(o.header_title);
        name = name.isEmpty() ? file : tr("%1 — %2").arg(name, file);
        if (o.already_there)
            name += QLatin1Char('\n') + tr("Already there, identical: nothing new was written.");
        else if (!o.taken_name.empty())
            name += QLatin1Char('\n') +
                    tr("%1 holds another file and was left as it is.").arg(QFile::decodeName(o.taken_name.c_str()));
        const zorvi::DumpStanding standing = zorvi::dump_standing(o.verdict, o.suspect);
        QStringList warnings;
        for (const zorvi::Message& warning : o.warnings)
            warnings << zorvi::message_text(warning);
        result_panel->show_result(panel_kind(standing), zorvi::message_text(zorvi::standing_headline(standing)), name,
                                  zorvi::message_text(zorvi::standing_advice(standing, o.verdict, o.verification,
                                                                             !o.report_file.empty())),
                                  warnings);
        make_room_for_result();
        return;
    }
    const QString step = zorvi::next_step_after(o);
    if (o.result == zorvi::Outcome::canceled) {
        result_panel->show_result(ResultPanel::Kind::canceled, tr("Canceled"),
                                  o.part_file.empty()
                                      ? QString()
                                      : tr("What was read is in %1").arg(QFile::decodeName(o.part_file.c_str())),
                                  step);
        return;
    }
    QString reason = zorvi::message_text(zorvi::failure_reason(o));
    if (reason.isEmpty())
        reason = zorvi::result_line_text(o.result.outcome);
    result_panel->show_result(ResultPanel::Kind::failed, tr("Failed"), reason, step);
}

void Gui::show_info()
{
    if (worker->isRunning() || cart_info_thread || startup_thread)
        return;
    set_busy(true);
    result_panel->clear();
    progress->setRange(0, 0); // moving while the reader is asked
    progress->setFormat(tr("Looking at the card..."));
    auto report = std::make_shared<zorvi::CartInfoReport>();
    auto backup_ram = std::make_shared<std::optional<zorvi::BramOutcome>>();
    run_with_reader(
        cart_info_thread,
        [report, backup_ram](zorvi::USBPortWin* reader, const zorvi::Result& opened) {
            report->result = opened;
            if (opened.ok())
                *report = zorvi::run_cart_info(reader);
            *backup_ram = zorvi::look_for_tennokoe_bank(reader, *report);
        },
        [this, report, backup_ram] { finish_cart_info(*report, *backup_ram); });
}

void Gui::finish_cart_info(const zorvi::CartInfoReport& report, const std::optional<zorvi::BramOutcome>& backup_ram)
{
    reset_progress();
    set_busy(false);
    for (const zorvi::ReportLine& line : report.lines)
        console->print(zorvi::line_text(line));
    const int saves = backup_ram ? zorvi::tennokoe_saves(*backup_ram) : -1;
    const bool tennokoe = saves >= 0;
    if (tennokoe) {
        console->print(tr("This card is a Tennokoe Bank: its backup RAM holds %n save(s) in four banks. Backup "
                          "RAM… lists, saves and restores them.",
                          nullptr, saves));
    }
    if (backup_ram)
        for (const zorvi::Message& note : backup_ram->notes)
            console->print(zorvi::message_text(note));
    const zorvi::InfoTrouble trouble = zorvi::cart_info_trouble(report);
    const QString reason = zorvi::message_text(trouble.reason);
    if (!report.result.ok()) {
        if (!reason.isEmpty())
            console->print(reason);
        console->print(zorvi::result_line_text(report.result.outcome));
        console->print(separator());
        result_panel->show_result(ResultPanel::Kind::failed, tr("Failed"), reason, zorvi::next_step(trouble.kind));
        emit cart_info_finished();
        return;
    }
    console->print(separator());
    if (trouble.kind != zorvi::FailureKind::none) {
        // The console has just said why; an empty slot needs no more than its headline.
        result_panel->show_result(ResultPanel::Kind::failed,
                                  trouble.kind == zorvi::FailureKind::loose_card ? tr("Card unstable") : tr("No card"),
                                  trouble.kind == zorvi::FailureKind::no_card ? QString() : reason,
                                  zorvi::next_step(trouble.kind));
        emit cart_info_finished();
        return;
    }
    if (report.found_size)
        settings_box->showDetectedSize(*report.found_size);
    if (report.found_system)
        settings_box->setSystem(*report.found_system);
    proposed_title = QString::fromStdString(zorvi::safe_file_name(report.found_title.toStdString()));
    QString facts;
    if (report.detection) {
        const QString size = report.detection->size ? zorvi::size_in_kb(report.detection->size) : tr("size not told");
        facts = tr("%1, %2 card").arg(size, zorvi::message_text({zorvi::system_name(report.detection->system), {}}));
    }
    if (tennokoe) {
        result_panel->show_result(ResultPanel::Kind::card, tr("Tennokoe Bank"),
                                  facts + QStringLiteral("; ") +
                                      tr("backup RAM: %n save(s) in four banks", nullptr, saves),
                                  tr("Backup RAM… lists, saves and restores its saves; Read ROM dumps its ROM."));
        emit cart_info_finished();
        return;
    }
    result_panel->show_result(ResultPanel::Kind::card,
                              report.found_title.isEmpty() ? tr("A card the title table does not know")
                                                           : report.found_title,
                              facts, tr("Read ROM dumps this card."));
    emit cart_info_finished();
}

void Gui::about()
{
    auto* dialog = new About(this);
    run_about_dialog(dialog);
    delete dialog;
}

void Gui::backup_ram()
{
    if (worker->isRunning() || startup_thread || cart_info_thread)
        return;
    auto* dialog = new BramDialog(create_port(), this);
    dialog->refresh();
    run_backup_ram_dialog(dialog);
    delete dialog;
}

void Gui::show_shelf()
{
    ShelfDialog dialog(zorvi::default_shelf_path(), this);
    run_shelf_dialog(&dialog);
}

void Gui::setProgress(int ile, int max)
{
    // One bar for the whole job: with a second reading planned, the first reading fills its
    // first half (a verified image needs no second one, and the bar then jumps to the end).
    const zorvi::JobProgress job = zorvi::job_progress(reading_now, readings_planned, ile, max);
    const qint64 total = job.total;
    const qint64 done = job.done;
    // The bar counts kilobytes, so that two readings of the largest card fit in an int.
    progress->setRange(0, static_cast<int>(total / 1024 + 1));
    progress->setValue(static_cast<int>(done / 1024 + (done >= total ? 1 : 0)));
    QString format =
        readings_planned > 1 ? tr("Reading %1 of %2: %p%").arg(reading_now).arg(readings_planned) : tr("Reading: %p%");
    // Speed and time left over the whole job, until it ends.
    const double seconds = dump_clock.isValid() ? static_cast<double>(dump_clock.elapsed()) / 1000.0 : 0.0;
    if (const QString speed = zorvi::speed_and_time_left(done, total, seconds); !speed.isEmpty() && total > done)
        format += QStringLiteral("  ") + speed;
    progress->setFormat(format);
}

zorvi::USBPortWin* Gui::create_port()
{
    if (!port)
        port = make_port();
    return port;
}

zorvi::USBPortWin* Gui::make_port()
{
    auto* made = new zorvi::USBPortWin(zorvi::choose_device_address(device_address));
    made->setParent(this); // the window's own port goes with the window
    return made;
}

QString Gui::ask_save_file_name(const QString& caption, const QString& dir, const QString& filter)
{
    // The proposal, when it is taken, never replaces a file (the dump is kept beside it), so
    // the dialog asks about replacing only a name the user picked.
    const bool proposal_taken_is_safe = QFile::exists(dir);
    for (;;) {
        const QString chosen = QFileDialog::getSaveFileName(this, caption, dir, filter, nullptr,
                                                            proposal_taken_is_safe ? QFileDialog::DontConfirmOverwrite
                                                                                   : QFileDialog::Options());
        // Keeping the file that is there asks for another name, as Qt's own question does.
        if (!proposal_taken_is_safe || chosen == dir || !QFile::exists(chosen) || confirm_overwrite(chosen))
            return chosen;
    }
}

bool Gui::confirm_overwrite(const QString& path)
{
    QMessageBox box(QMessageBox::Question, tr("Read ROM to..."),
                    tr("%1 already exists.\nDo you want to replace it?").arg(path), QMessageBox::NoButton, this);
    QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(tr("Keep the File"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

bool Gui::confirm_close_during_dump()
{
    QMessageBox box(QMessageBox::Question, tr("Dump Running"),
                    tr("A dump is running. Stop it and close the window?\nWhat was read so far is kept in a .part "
                       "file."),
                    QMessageBox::NoButton, this);
    QPushButton* stop = box.addButton(tr("Stop and Close"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(tr("Keep Dumping"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    // Nothing to stop any more: the question goes, and the window stays with the result.
    connect(worker, &QThread::finished, &box, [keep] { keep->click(); });
    if (!worker->isRunning())
        return false;
    box.exec();
    return box.clickedButton() == stop && worker->isRunning();
}

zorvi::ConflictAnswer Gui::ask_about_conflict(const zorvi::ChoiceConflict& c)
{
    const QString card = zorvi::card_reads_as(c.detected_size, c.detected_system);
    const QString chosen = zorvi::chosen_against_card(c.size_differs ? c.chosen_size : 0,
                                                      c.system_differs ? std::optional(c.chosen_system) : std::nullopt);
    QMessageBox box(QMessageBox::Question, tr("Read ROM"),
                    tr("The card reads as a %1. Dump %2 as chosen?").arg(card, chosen), QMessageBox::NoButton, this);
    box.setInformativeText(tr("Nothing has been read yet."));
    QPushButton* as_card = box.addButton(tr("Dump as the Card Reads"), QMessageBox::AcceptRole);
    QPushButton* as_chosen = box.addButton(tr("Dump as Chosen"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(as_card);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == as_card)
        return zorvi::ConflictAnswer::as_detected;
    if (box.clickedButton() == as_chosen)
        return zorvi::ConflictAnswer::as_chosen;
    return zorvi::ConflictAnswer::cancel;
}

void Gui::remember_last_dir()
{
    QSettings().setValue(QStringLiteral("read_rom/last_folder"), last_dir);
}

void Gui::run_backup_ram_dialog(BramDialog* dialog)
{
    dialog->exec();
}

void Gui::run_shelf_dialog(ShelfDialog* dialog)
{
    dialog->exec();
}

void Gui::run_about_dialog(About* dialog)
{
    dialog->exec();
}

void Gui::closeEvent(QCloseEvent* event)
{
    // A question of the dump waits for its answer first: the dump cannot stop before it.
    if (question_open || (worker->isRunning() && !confirm_close_during_dump())) {
        event->ignore();
        return;
    }
    QSettings().setValue(QStringLiteral("window/geometry"), saveGeometry());
    stop_running_dump();
    QWidget::closeEvent(event);
}

void Gui::stop_running_dump()
{
    if (!worker->isRunning())
        return;
    // The worker clears its cancel flag when it begins, so a request that came before would be
    // lost: repeat it until the worker has ended.
    do {
        worker->canceled();
    } while (!worker->wait(QDeadlineTimer(50)));
    // The dump's port is the window's to close, also when the window goes before the end of
    // the dump has been reported.
    worker->port->close_port();
}

void Gui::reset_progress()
{
    progress->setFormat(QStringLiteral("%p%"));
    progress->setMinimum(0);
    progress->setMaximum(1);
    progress->setValue(0);
}
