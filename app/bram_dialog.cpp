#include "app/bram_dialog.h"
#include "app/file_naming.h"
#include "device/file_path.h"

#include <fstream>
#include <iterator>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/bram_thread.h"
#include "card/bram_image.h"
#include "card/text_words.h"

namespace {

constexpr int bank_role = Qt::UserRole + 1;
// Where the file dialogs open: the folder of the file saved or restored last, in any run.
const QString folder_key = QStringLiteral("backup_ram/last_folder");

} // namespace

BramDialog::BramDialog(zorvi::USBPortWin* port, QWidget* parent)
    : QDialog(parent), port_(port), worker_(new zorvi::BramThread(this)),
      last_folder_(QSettings().value(folder_key, QDir::homePath()).toString())
{
    setWindowTitle(tr("Backup RAM"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(tr("The battery-backed RAM of a Tennokoe Bank card: four banks of 2 KB, each "
                                "holding saves."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    banks_view = new QTreeWidget(this);
    banks_view->setColumnCount(4);
    banks_view->setHeaderLabels({tr("Bank / save"), tr("Size"), tr("Id"), tr("Checksum")});
    banks_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    banks_view->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(banks_view, 1);

    status = new QLabel(this);
    status->setWordWrap(true);
    layout->addWidget(status);

    auto* progress_row = new QHBoxLayout;
    progress = new QProgressBar(this);
    cancel_button = new QPushButton(tr("Cancel"), this);
    progress_row->addWidget(progress, 1);
    progress_row->addWidget(cancel_button);
    layout->addLayout(progress_row);

    result_line = new QLabel(this);
    result_line->setWordWrap(true);
    result_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(result_line);

    auto* buttons = new QHBoxLayout;
    refresh_button = new QPushButton(tr("Read again"), this);
    save_bank_button = new QPushButton(tr("Save bank…"), this);
    save_all_button = new QPushButton(tr("Save all…"), this);
    restore_button = new QPushButton(tr("Restore bank…"), this);
    close_button = new QPushButton(tr("Close"), this);
    for (QPushButton* button : {refresh_button, save_bank_button, save_all_button, restore_button})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close_button);
    layout->addLayout(buttons);

    connect(refresh_button, &QPushButton::clicked, this, &BramDialog::refresh);
    connect(save_bank_button, &QPushButton::clicked, this, &BramDialog::save_bank);
    connect(save_all_button, &QPushButton::clicked, this, &BramDialog::save_all);
    connect(restore_button, &QPushButton::clicked, this, &BramDialog::restore_bank);
    connect(close_button, &QPushButton::clicked, this, &BramDialog::reject);
    connect(cancel_button, &QPushButton::clicked, worker_, &zorvi::BramThread::cancel);
    connect(banks_view, &QTreeWidget::itemSelectionChanged, this, [this] { set_idle(!busy()); });
    // The worker's signals arrive here queued, in order.
    connect(worker_, &zorvi::BramThread::progress, this, [this](bool writing, int done, int total) {
        status->setText(writing ? tr("Writing and reading back…") : tr("Reading the backup RAM…"));
        progress->setRange(0, total);
        progress->setValue(done);
    });
    connect(worker_, &zorvi::BramThread::ended, this, &BramDialog::session_ended);

    resize(640, 480);
    set_idle(true);
}

BramDialog::~BramDialog()
{
    worker_->cancel();
    worker_->wait();
}

bool BramDialog::busy() const
{
    return running_;
}

void BramDialog::set_idle(bool idle)
{
    const bool tennokoe = !banks_.empty();
    refresh_button->setEnabled(idle);
    save_all_button->setEnabled(idle && tennokoe);
    save_bank_button->setEnabled(idle && tennokoe && selected_bank() > 0);
    restore_button->setEnabled(idle && tennokoe && selected_bank() > 0);
    close_button->setEnabled(idle);
    cancel_button->setVisible(!idle);
    progress->setVisible(!idle);
}

int BramDialog::selected_bank() const
{
    const auto items = banks_view->selectedItems();
    return items.isEmpty() ? 0 : items.front()->data(0, bank_role).toInt();
}

void BramDialog::select_bank(int bank)
{
    for (int i = 0; i < banks_view->topLevelItemCount(); ++i)
        banks_view->topLevelItem(i)->setSelected(i + 1 == bank);
}

QString BramDialog::bytes_text(std::size_t count) const
{
    return tr("%n byte(s)", nullptr, static_cast<int>(count));
}

QString BramDialog::bank_summary(int number, const zorvi::BramBank& bank) const
{
    if (!bank.formatted)
        return tr("Bank %1: not formatted").arg(number);
    QString text = tr("Bank %1: %n save(s), %2 used, %3 free", nullptr, static_cast<int>(bank.saves.size()))
                       .arg(number)
                       .arg(bytes_text(bank.used_bytes), bytes_text(bank.free_bytes));
    if (!bank.sound())
        text += QStringLiteral(" ") + tr("(damaged: %1)").arg(zorvi::message_text(bank.problems.front()));
    return text;
}

void BramDialog::show_banks(const std::vector<zorvi::BramBank>& banks)
{
    banks_ = banks;
    const int selected = selected_bank();
    banks_view->clear();
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        auto* bank_item = new QTreeWidgetItem(banks_view, {bank_summary(number, banks[i])});
        bank_item->setData(0, bank_role, number);
        bank_item->setFirstColumnSpanned(true);
        for (const zorvi::BramSave& save : banks[i].saves) {
            auto* item = new QTreeWidgetItem(bank_item, {QString::fromStdString(save.name), bytes_text(save.size),
                                                         QString::fromStdString(zorvi::hex_digits(save.id, 4)),
                                                         save.checksum_ok ? tr("good") : tr("fails")});
            item->setData(0, bank_role, number);
        }
    }
    banks_view->expandAll();
    select_bank(selected > 0 ? selected : 1);
}

void BramDialog::start(const zorvi::BramRequest& request, const QString& doing)
{
    worker_->request = request;
    worker_->port = port_;
    status->setText(doing);
    if (carried_result_.isEmpty())
        result_line->clear();
    progress->setRange(0, 0);
    running_ = true;
    set_idle(false);
    worker_->start();
}

void BramDialog::refresh()
{
    if (busy())
        return;
    zorvi::BramRequest request;
    request.action = zorvi::BramAction::list;
    start(request, tr("Reading the backup RAM…"));
}

void BramDialog::save_bank()
{
    const int bank = selected_bank();
    if (busy() || bank == 0)
        return;
    const QString chosen = ask_save_file_name(tr("Save bank %1").arg(bank),
                                              last_folder_ + QStringLiteral("/tennokoe-bank%1.bram").arg(bank));
    if (chosen.isEmpty())
        return;
    const QString file = zorvi::apply_bram_suffix(chosen);
    remember_folder_of(file);
    zorvi::BramRequest request;
    request.action = zorvi::BramAction::read;
    request.bank = bank;
    request.file = file.toStdString();
    // The save dialog asked about the name it was given, not about one with the suffix added.
    request.replace_existing = file == chosen;
    start(request, tr("Reading the backup RAM…"));
}

void BramDialog::save_all()
{
    if (busy() || banks_.empty())
        return;
    const QString chosen =
        ask_save_file_name(tr("Save all four banks"), last_folder_ + QStringLiteral("/tennokoe-bank.bram"));
    if (chosen.isEmpty())
        return;
    const QString file = zorvi::apply_bram_suffix(chosen);
    remember_folder_of(file);
    zorvi::BramRequest request;
    request.action = zorvi::BramAction::read;
    request.file = file.toStdString();
    request.replace_existing = file == chosen;
    start(request, tr("Reading the backup RAM…"));
}

void BramDialog::restore_bank()
{
    const int bank = selected_bank();
    if (busy() || bank == 0 || banks_.size() < static_cast<std::size_t>(bank))
        return;
    const QString file = ask_open_file_name(tr("Restore bank %1 from").arg(bank), last_folder_);
    if (file.isEmpty())
        return;
    remember_folder_of(file);

    std::ifstream in(zorvi::fs_path(file.toStdString()), std::ios::binary);
    std::vector<std::uint8_t> image(zorvi::bram_bank_size + 1);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    image.resize(static_cast<std::size_t>(in.gcount()));
    if (image.size() != zorvi::bram_bank_size) {
        result_line->setText(tr("%1 is no bank image: it has %2 bytes, a bank has 2048. Nothing was written.")
                                 .arg(file)
                                 .arg(QFileInfo(file).size()));
        return;
    }
    bool force = false;
    const auto problems = zorvi::bram_image_problems(image, bank);
    if (!problems.empty()) {
        QStringList lines;
        for (const zorvi::Message& problem : problems)
            lines << zorvi::message_text(problem);
        if (!confirm(tr("Not a sound backup-RAM image"),
                     tr("%1 is not a sound backup-RAM image:\n%2\n\nWrite it into bank %3 anyway?")
                         .arg(file, lines.join(QStringLiteral("\n")))
                         .arg(bank)))
            return;
        force = true;
    }

    const zorvi::BramBank& now = banks_[static_cast<std::size_t>(bank - 1)];
    QString holds;
    if (!now.formatted) {
        holds = tr("no backup-RAM image (not formatted)");
    } else if (now.saves.empty()) {
        holds = tr("no saves");
    } else {
        QStringList names;
        for (const zorvi::BramSave& save : now.saves)
            names << QString::fromStdString(save.name);
        holds = names.join(QStringLiteral(", "));
    }
    if (!confirm(tr("Restore bank %1").arg(bank),
                 tr("Bank %1 will be overwritten with %2.\n\nWhat bank %1 holds now will be lost from the card: "
                    "%3.\n\nThe whole backup RAM is first copied into a backup file.")
                     .arg(bank)
                     .arg(QFileInfo(file).fileName(), holds)))
        return;

    zorvi::BramRequest request;
    request.action = zorvi::BramAction::write;
    request.bank = bank;
    request.image = std::move(image);
    request.force = force;
    request.backup_folder = zorvi::default_bram_backup_folder();
    start(request, tr("Backing up the backup RAM, then writing bank %1…").arg(bank));
}

void BramDialog::session_ended()
{
    worker_->wait();
    running_ = false;
    const zorvi::BramOutcome& out = worker_->outcome;
    const zorvi::BramRequest& request = worker_->request;
    progress->reset();
    status->clear();

    // The listing that follows a restore shows under the restore's result, which has said all a
    // listing that goes well would say (the result, the lock); only its trouble is added.
    const bool relisting = !carried_result_.isEmpty();
    QStringList lines;
    if (relisting)
        lines << carried_result_;
    carried_result_.clear();
    if (!relisting || !out.complete()) {
        lines << zorvi::result_line_text(out.result.outcome);
        if (!out.result.reason.empty())
            lines << zorvi::message_text(out.result.reason);
    }
    if (out.complete() && !relisting) {
        if (request.action == zorvi::BramAction::read && request.bank > 0)
            lines << tr("Bank %1 saved to %2").arg(request.bank).arg(QString::fromStdString(out.file));
        else if (request.action == zorvi::BramAction::read)
            lines << tr("All four banks saved to %1").arg(QString::fromStdString(out.file));
        else if (request.action == zorvi::BramAction::write)
            lines << tr("Bank %1 restored: %2 bytes differed, written and read back.")
                         .arg(request.bank)
                         .arg(out.bytes_to_write);
        if (out.lock == zorvi::BramOutcome::Lock::locked)
            lines << tr("The card's backup RAM is locked again.");
    }
    if (!out.backup_file.empty())
        lines << tr("Backup of the backup RAM as it was: %1").arg(QString::fromStdString(out.backup_file));
    for (const zorvi::Message& note : out.notes)
        lines << zorvi::message_text(note);
    result_line->setText(lines.join(QStringLiteral("\n")));

    if (!out.tennokoe) {
        banks_.clear();
        banks_view->clear();
    } else if (request.action != zorvi::BramAction::write) {
        show_banks(out.banks);
    }
    set_idle(true);
    const bool relist = request.action == zorvi::BramAction::write && out.tennokoe;
    emit action_finished();
    if (relist) {
        // The banks as they are now, below the result of the restore.
        carried_result_ = result_line->text();
        refresh();
    }
}

QString BramDialog::ask_save_file_name(const QString& caption, const QString& proposed)
{
    return QFileDialog::getSaveFileName(this, caption, proposed, tr("Backup RAM images (*.bram *.sav);;All files (*)"));
}

QString BramDialog::ask_open_file_name(const QString& caption, const QString& folder)
{
    return QFileDialog::getOpenFileName(this, caption, folder, tr("Backup RAM images (*.bram *.sav);;All files (*)"));
}

void BramDialog::remember_folder_of(const QString& file)
{
    last_folder_ = QFileInfo(file).absolutePath();
    QSettings().setValue(folder_key, last_folder_);
}

bool BramDialog::confirm(const QString& title, const QString& text)
{
    return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void BramDialog::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        // The session stops at its next step, locks the RAM and closes the port; then it may go.
        worker_->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BramDialog::reject()
{
    if (busy()) {
        worker_->cancel();
        return;
    }
    QDialog::reject();
}
