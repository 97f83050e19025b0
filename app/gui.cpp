#include "app/gui.h"

#include <cstdio>
#include <memory>

#include <QCloseEvent>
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
#include <QThread>
#include <QVBoxLayout>

#include "app/about.h"
#include "app/bram_dialog.h"
#include "app/console.h"
#include "app/file_naming.h"
#include "app/settings.h"
#include "card/cart_info_command.h"
#include "dump/dump_plan.h"
#include "app/read_flash_thread.h"
#include "words/verdict_text.h"
#include "device/device_address.h"
#include "device/result_codes.h"
#include "device/commands.h"
#include "device/usb_port_win.h"
#include "program_version.h"

#include "logo.xpm"

namespace {

// The priority every dump runs at.
constexpr QThread::Priority dump_thread_priority = QThread::NormalPriority;

QString version_text()
{
    return QString::fromLatin1(zorvi::program_version);
}

QString separator()
{
    return QString::fromLatin1(zorvi::console_separator);
}

} // namespace

Gui::Gui(QWidget* parent)
    : QWidget(parent), last_dir(QSettings().value(QStringLiteral("read_rom/last_folder"), QStringLiteral(".")).toString())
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

    progress = new QProgressBar(this);
    progress_row->addWidget(progress);

    cancel_button = new QPushButton(tr("Cancel"), this);
    cancel_button->setEnabled(false);
    progress_row->addWidget(cancel_button);

    log_column->addLayout(progress_row);
    grid->addLayout(log_column, 0, 2);

    info_button = new QPushButton(tr("Cart Info"), this);
    read_button = new QPushButton(tr("Read ROM"), this);
    backup_ram_button = new QPushButton(tr("Backup RAM…"), this);
    about_button = new QPushButton(tr("About"), this);

    button_column->addSpacing(10);
    button_column->addWidget(info_button, 32);
    button_column->addWidget(read_button);
    button_column->addWidget(backup_ram_button);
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
    // The worker's signals are emitted on its own thread and arrive here queued, in order.
    connect(worker, &zorvi::ReadFlashThread::set_progress, this, &Gui::setProgress);
    connect(worker, &zorvi::ReadFlashThread::error, this, &Gui::dump_finished);
    connect(worker, &zorvi::ReadFlashThread::dump_started, this, &Gui::dump_started);
    connect(worker, &zorvi::ReadFlashThread::verifying, this, &Gui::verifying_started);

    reset_progress();

    console->print(tr("Zorvi PC Engine Cartridge Dumper version ") + version_text() + tr(" started."));
}

Gui::~Gui()
{
    stop_running_dump();
    // A start-up check still waiting for a silent reader ends at its time-out; the port must
    // not be left in use by a thread that outlives the window.
    if (startup_thread) {
        startup_thread->wait();
        delete startup_thread;
    }
}

void Gui::startup_info()
{
    if (startup_thread)
        return;
    zorvi::AbstractPort* reader = create_port();
    // The port belongs to the check until it ends: the commands that use it wait.
    info_button->setEnabled(false);
    read_button->setEnabled(false);
    backup_ram_button->setEnabled(false);
    progress->setRange(0, 0); // a moving bar while the reader is asked

    auto result = std::make_shared<int>(0);
    auto info = std::make_shared<zorvi::DeviceInfo>();
    auto open_error = std::make_shared<QString>();
    startup_thread = QThread::create([reader, result, info, open_error] {
        *result = zorvi::query_device_info(reader, info.get());
        if (*result != zorvi::result_success)
            *open_error = reader->open_error();
    });
    connect(startup_thread, &QThread::finished, this, [this, result, info, open_error] {
        startup_thread->deleteLater();
        startup_thread = nullptr;
        finish_startup_check(*result, *info, *open_error);
    });
    startup_thread->start();
}

void Gui::finish_startup_check(int result, const zorvi::DeviceInfo& info, const QString& open_error)
{
    reset_progress();
    if (!worker->isRunning()) {
        info_button->setEnabled(true);
        read_button->setEnabled(true);
        backup_ram_button->setEnabled(true);
    }
    if (result == zorvi::result_success) {
        console->print(tr("Device connected"));
        console->print(tr("Device firmware version:") + zorvi::firmware_version_text(info));
    } else {
        console->print(tr("Device not found!"));
        // The reason and what to do about it. An open that failed says why itself (not plugged
        // in, no permission, busy); a reader that opened but did not answer needs other advice.
        if (result == zorvi::result_device_open_error && !open_error.isEmpty())
            console->print(open_error);
        else if (result == zorvi::result_device_open_error)
            console->print(tr("The reader could not be opened: check that it is plugged in."));
        else
            console->print(tr("The port opened, but no reader answered on it: check that this is the "
                              "cartridge reader and that it is plugged in, or unplug it and plug it in again."));
    }
    console->print(separator());
    emit startup_check_finished();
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

void Gui::print_error(int err)
{
    if (const char* message = zorvi::result_message(err))
        console->print(QCoreApplication::translate("Gui", message));
    console->print(separator());
    reset_progress();
    setEnabledButtons(true);
}

void Gui::read_flash()
{
    // The title Cart Info found, in the folder used last.
    const QString proposed = proposed_title.isEmpty() ? last_dir : last_dir + QLatin1Char('/') + proposed_title + QStringLiteral(".pce");
    file_name = ask_save_file_name(tr("Read ROM to..."), proposed, tr("PCE Rom Dumps (*.pce)"));
    // Also after a cancelled dialog, which sends the next one back to ".".
    last_dir = zorvi::directory_of(file_name);
    if (file_name.isEmpty())
        return;
    remember_last_dir();
    const QString confirmed_name = file_name;

    // The device first: when it is missing, no file is created or emptied.
    worker->port = create_port();
    if (!worker->port->open_port()) {
        print_error(zorvi::result_device_open_error);
        return;
    }

    file_name = zorvi::apply_dump_suffix(file_name);
    // The dialog asked about replacing the name the user typed, not the one with the suffix.
    if (file_name != confirmed_name && QFile::exists(file_name) && !confirm_overwrite(file_name)) {
        worker->port->close_port();
        setEnabledButtons(true);
        return;
    }

    // The session detects the card, dumps into NAME.part, judges and verifies, and replaces an
    // existing NAME (which the user has agreed to) only once the dump is complete.
    zorvi::DumpRequest request;
    request.file = QFile::encodeName(file_name).toStdString();
    request.replace_existing = QFile::exists(file_name);
    request.rom_size = settings_box->rom_size;
    request.system = settings_box->system_choice();
    request.reader_address = zorvi::choose_device_address(device_address);
    request.program = "zorvi-dumper " + std::string(zorvi::program_version);
    worker->request = request;

    setEnabledButtons(false);
    dump_clock.start();
    worker->start(dump_thread_priority);
}

void Gui::dump_started(int size, const QStringList& notes, bool us_card)
{
    for (const QString& note : notes)
        console->print(note);
    if (worker->request.system == zorvi::SystemChoice::automatic)
        settings_box->setSystem(us_card ? zorvi::CardSystem::tg16 : zorvi::CardSystem::pce);
    console->print(tr("Reading data from Cartridge to file:") + QStringLiteral("\n") + file_name + QStringLiteral("(") +
                   QString::number(size) + QStringLiteral(")"));
    dump_clock.start();
}

void Gui::verifying_started()
{
    console->print(tr("Not a verified image: reading the card a second time to compare."));
    dump_clock.start();
}

void Gui::dump_finished(int err)
{
    const zorvi::DumpOutcome& outcome = worker->outcome;
    if (!outcome.reason.empty())
        console->print(QString::fromStdString(outcome.reason));
    if (const char* message = zorvi::result_message(err))
        console->print(QCoreApplication::translate("Gui", message));
    if (outcome.complete()) {
        const auto translate = [](const char* text) { return QCoreApplication::translate("Gui", text); };
        console->print(zorvi::verdict_line(outcome.verdict, translate));
        if (const QString details = zorvi::verdict_details_line(outcome.verdict, translate); !details.isEmpty())
            console->print(details);
        console->print(tr("File: %1").arg(QFile::decodeName(outcome.file.c_str())));
        console->print(tr("CRC-32: %1  SHA-1: %2")
                           .arg(QString::fromStdString(zorvi::crc32_hex(outcome.hashes.crc32)),
                                QString::fromStdString(outcome.hashes.sha1)));
        switch (outcome.verification) {
        case zorvi::DumpOutcome::Verification::not_needed:
            console->print(tr("Second reading: not needed (verified)"));
            break;
        case zorvi::DumpOutcome::Verification::skipped:
            console->print(tr("Second reading: skipped"));
            break;
        case zorvi::DumpOutcome::Verification::passed:
            console->print(tr("Second reading: done, %1 block(s) needed re-reading").arg(outcome.reread_blocks));
            break;
        }
        if (!outcome.report_file.empty())
            console->print(tr("Report: %1").arg(QFile::decodeName(outcome.report_file.c_str())));
    } else if (!outcome.part_file.empty()) {
        console->print(tr("The dump is incomplete; what was read is in %1")
                           .arg(QFile::decodeName(outcome.part_file.c_str())));
    }
    for (std::size_t i = outcome.notes_at_start; i < outcome.notes.size(); ++i)
        console->print(QString::fromStdString(outcome.notes[i]));
    console->print(separator());
    reset_progress();
    setEnabledButtons(true);
}

void Gui::show_info()
{
    const zorvi::CartInfoReport report = zorvi::run_cart_info(create_port());
    for (const zorvi::ReportLine& line : report.lines) {
        const QString label = line.label ? QCoreApplication::translate("Gui", line.label) : QString();
        console->print(label + line.value);
    }
    if (report.result != zorvi::result_success) {
        if (!report.reason.empty())
            console->print(QString::fromStdString(report.reason));
        print_error(report.result);
        return;
    }
    if (report.found_size)
        settings_box->setRomSizeBytes(*report.found_size);
    if (report.found_system)
        settings_box->setSystem(*report.found_system);
    proposed_title = QString::fromStdString(zorvi::safe_file_name(report.found_title.toStdString()));
}

void Gui::about()
{
    auto* dialog = new About(this);
    run_about_dialog(dialog);
    delete dialog;
}

void Gui::backup_ram()
{
    if (worker->isRunning() || startup_thread)
        return;
    auto* dialog = new BramDialog(create_port(), this);
    dialog->refresh();
    run_backup_ram_dialog(dialog);
    delete dialog;
}

void Gui::setProgress(int ile, int max)
{
    progress->setMinimum(0);
    progress->setMaximum(max);
    progress->setValue(ile);
    // Speed and time left of the reading under way.
    const double seconds = static_cast<double>(dump_clock.isValid() ? dump_clock.elapsed() : 0) / 1000.0;
    if (seconds > 0 && ile > 0 && max > 1) {
        const double kib_per_second = ile / 1024.0 / seconds;
        const int left = static_cast<int>((max - ile) / 1024.0 / kib_per_second + 0.5);
        progress->setFormat(tr("%p%  %1 KiB/s  %2:%3 left")
                                .arg(kib_per_second, 0, 'f', 1)
                                .arg(left / 60)
                                .arg(left % 60, 2, 10, QLatin1Char('0')));
    }
}

zorvi::AbstractPort* Gui::create_port()
{
    if (!port)
        port = make_port();
    return port;
}

zorvi::AbstractPort* Gui::make_port()
{
    auto* made = new zorvi::USBPortWin(zorvi::choose_device_address(device_address));
    made->setParent(this); // the window's own port goes with the window
    return made;
}

QString Gui::ask_save_file_name(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(this, caption, dir, filter);
}

bool Gui::confirm_overwrite(const QString& path)
{
    return QMessageBox::question(this, tr("Read ROM to..."),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(path),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool Gui::confirm_close_during_dump()
{
    return QMessageBox::question(this, windowTitle(),
                                 tr("A dump is running. Stop it and close the window?\nWhat was read so far is "
                                    "kept in a .part file."),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Gui::remember_last_dir()
{
    QSettings().setValue(QStringLiteral("read_rom/last_folder"), last_dir);
}

void Gui::run_backup_ram_dialog(BramDialog* dialog)
{
    dialog->exec();
}

void Gui::run_about_dialog(About* dialog)
{
    dialog->exec();
}

void Gui::closeEvent(QCloseEvent* event)
{
    if (worker->isRunning() && !confirm_close_during_dump()) {
        event->ignore();
        return;
    }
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
}

void Gui::reset_progress()
{
    progress->setFormat(QStringLiteral("%p%"));
    progress->setMinimum(0);
    progress->setMaximum(1);
    progress->setValue(0);
}
