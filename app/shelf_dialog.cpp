#include "app/shelf_dialog.h"

#include <ctime>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalog/game_db.h"
#include "dump/file_naming.h"
#include "words/verdict_text.h"

using zorvi::qtext;

namespace {

// A number that sorts as a number.
QStandardItem* number_item(qint64 value)
{
    auto* item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    return item;
}

// The column the standing is shown in.
constexpr int standing_column = 2;

QString standing_word(const std::string& standing)
{
    using zorvi::DumpStanding;
    using zorvi::standing_name;
    if (standing == standing_name(DumpStanding::verified))
        return QCoreApplication::translate("Gui", "verified");
    if (standing == standing_name(DumpStanding::crc_match))
        return QCoreApplication::translate("Gui", "CRC-32 match");
    if (standing == standing_name(DumpStanding::differs))
        return QCoreApplication::translate("Gui", "differs");
    if (standing == standing_name(DumpStanding::suspect))
        return QCoreApplication::translate("Gui", "suspect");
    if (standing == standing_name(DumpStanding::unknown))
        return QCoreApplication::translate("Gui", "unknown");
    return QCoreApplication::translate("Gui", "not checked");
}

QStandardItem* standing_item(const zorvi::ShelfRecord& r)
{
    auto* item = new QStandardItem(standing_word(r.standing));
    QStringList warnings;
    for (const std::string& warning : r.warnings)
        warnings << qtext(warning);
    if (r.standing == zorvi::unchecked_standing)
        warnings << QCoreApplication::translate("Gui", "Recorded before the shelf kept the image checks; add the file "
                                                       "to the shelf again to check it.");
    item->setToolTip(warnings.join(QLatin1Char('\n')));
    return item;
}

} // namespace

ShelfDialog::ShelfDialog(const QString& shelf_path, QWidget* parent) : QDialog(parent), path_(shelf_path)
{
    setWindowTitle(QCoreApplication::translate("Gui", "Shelf"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QCoreApplication::translate("Gui", "Every complete dump is remembered here: %1")
                                 .arg(path_.toHtmlEscaped()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* tabs = new QTabWidget(this);
    auto* dumps_page = new QWidget(tabs);
    auto* dumps_layout = new QVBoxLayout(dumps_page);
    filter_ = new QLineEdit(dumps_page);
    filter_->setPlaceholderText(QCoreApplication::translate("Gui", "Filter: any word of a row"));
    filter_->setClearButtonEnabled(true);
    dumps_layout->addWidget(filter_);
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels(
        {QCoreApplication::translate("Gui", "No."), QCoreApplication::translate("Gui", "Date"),
         QCoreApplication::translate("Gui", "Verdict"), QCoreApplication::translate("Gui", "Name"),
         QCoreApplication::translate("Gui", "List"), QCoreApplication::translate("Gui", "CRC-32"),
         QCoreApplication::translate("Gui", "Re-read blocks"), QCoreApplication::translate("Gui", "File")});
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    dumps_view_ = new QTableView(dumps_page);
    dumps_view_->setModel(proxy_);
    dumps_view_->setSortingEnabled(true);
    dumps_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dumps_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dumps_view_->verticalHeader()->hide();
    dumps_view_->horizontalHeader()->setStretchLastSection(true);
    dumps_layout->addWidget(dumps_view_);
    tabs->addTab(dumps_page, QCoreApplication::translate("Gui", "Dumps"));

    auto* lists_page = new QSplitter(Qt::Vertical, tabs);
    lists_view_ = new QTableWidget(0, 3, lists_page);
    lists_view_->setHorizontalHeaderLabels({QCoreApplication::translate("Gui", "Game list"),
                                            QCoreApplication::translate("Gui", "Have"),
                                            QCoreApplication::translate("Gui", "Missing")});
    lists_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lists_view_->setSelectionMode(QAbstractItemView::SingleSelection);
    lists_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lists_view_->verticalHeader()->hide();
    lists_view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    missing_view_ = new QListWidget(lists_page);
    tabs->addTab(lists_page, QCoreApplication::translate("Gui", "Have / missing"));
    layout->addWidget(tabs, 1);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* export_button =
        buttons->addButton(QCoreApplication::translate("Gui", "Export DAT…"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    connect(lists_view_, &QTableWidget::currentCellChanged, this, [this](int row) { show_missing(row); });
    connect(export_button, &QPushButton::clicked, this, &ShelfDialog::export_dat);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    load();
}

void ShelfDialog::load()
{
    std::vector<zorvi::Message> notes;
    QStringList said;
    auto shelf = zorvi::Shelf::open(path_, &notes);
    for (const zorvi::Message& note : notes)
        said << zorvi::message_text(note);
    if (shelf) {
        auto records = (*shelf)->records();
        if (records)
            records_ = std::move(*records);
        else
            said << zorvi::message_text(records.result.reason);
    } else {
        said << zorvi::message_text(shelf.result.reason);
    }

    model_->removeRows(0, model_->rowCount());
    for (const zorvi::ShelfRecord& r : records_) {
        const QString name = !r.game_name.empty() ? qtext(r.game_name) : qtext(r.header_title);
        const QString list =
            r.list_name.empty()
                ? QString()
                : qtext(r.list_name) +
                      (r.list_version.empty() ? QString() : QStringLiteral(" (%1)").arg(qtext(r.list_version)));
        model_->appendRow({number_item(r.id), new QStandardItem(qtext(r.date)), standing_item(r),
                           new QStandardItem(name), new QStandardItem(list),
                           new QStandardItem(qtext(zorvi::crc32_hex(r.hashes.crc32))), number_item(r.reread_blocks),
                           new QStandardItem(qtext(r.file))});
    }
    dumps_view_->sortByColumn(0, Qt::AscendingOrder);
    dumps_view_->resizeColumnsToContents();

    const zorvi::GameDatabase database = zorvi::GameDatabase::load_all();
    holdings_ = zorvi::list_holdings(database, records_);
    lists_view_->setRowCount(static_cast<int>(holdings_.size()));
    for (int row = 0; row < static_cast<int>(holdings_.size()); ++row) {
        const zorvi::ListHolding& h = holdings_[static_cast<std::size_t>(row)];
        const QString name = qtext(h.list.name) +
                             (h.list.version.empty() ? QString() : QStringLiteral(" (%1)").arg(qtext(h.list.version)));
        lists_view_->setItem(row, 0, new QTableWidgetItem(name));
        lists_view_->setItem(row, 1, new QTableWidgetItem(QString::number(h.have)));
        lists_view_->setItem(row, 2, new QTableWidgetItem(QString::number(h.missing.size())));
    }
    if (!holdings_.empty())
        lists_view_->setCurrentCell(0, 0);
    said << QCoreApplication::translate("Gui", "Dumps on the shelf: %1").arg(records_.size());
    status_->setText(said.join(QLatin1Char('\n')));
}

void ShelfDialog::show_missing(int list)
{
    missing_view_->clear();
    missing_view_->addItems(missing_of(list));
}

QStringList ShelfDialog::missing_of(int list) const
{
    QStringList names;
    if (list < 0 || list >= static_cast<int>(holdings_.size()))
        return names;
    for (const zorvi::ListGame& game : holdings_[static_cast<std::size_t>(list)].missing)
        names << qtext(game.game_name);
    return names;
}

int ShelfDialog::dump_rows() const
{
    return proxy_->rowCount();
}

QStringList ShelfDialog::standings() const
{
    QStringList words;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        words << proxy_->index(row, standing_column).data(Qt::DisplayRole).toString();
    return words;
}

QStringList ShelfDialog::standing_tips() const
{
    QStringList tips;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        tips << proxy_->index(row, standing_column).data(Qt::ToolTipRole).toString();
    return tips;
}

QStringList ShelfDialog::list_names() const
{
    QStringList names;
    for (const zorvi::ListHolding& h : holdings_)
        names << qtext(h.list.name);
    return names;
}

void ShelfDialog::set_filter(const QString& text)
{
    filter_->setText(text);
}

QString ShelfDialog::status_text() const
{
    return status_->text();
}

bool ShelfDialog::export_to(const QString& file)
{
    if (const std::optional<zorvi::Message> refused = zorvi::refused_file_name(file.toStdString())) {
        status_->setText(QCoreApplication::translate("Gui", "The DAT was not written to %1: %2")
                             .arg(file, zorvi::message_text(*refused)));
        return false;
    }
    const zorvi::ShelfDat dat = zorvi::shelf_dat(records_, zorvi::utc_stamp(std::time(nullptr)));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(dat.xml.data(), qint64(dat.xml.size())) != qint64(dat.xml.size()) || !out.commit()) {
        status_->setText(
            QCoreApplication::translate("Gui", "The DAT was not written to %1: %2").arg(file, out.errorString()));
        return false;
    }
    QStringList said{QCoreApplication::translate("Gui", "The shelf's DAT was written to %1.").arg(file)};
    for (const zorvi::Message& reason : dat.left_out)
        said << zorvi::message_text(reason);
    status_->setText(said.join(QLatin1Char('\n')));
    return true;
}

void ShelfDialog::export_dat()
{
    // The file dialog asks before it lets an existing file be chosen.
    const QString file =
        QFileDialog::getSaveFileName(this, QCoreApplication::translate("Gui", "Export the shelf as a DAT"),
                                     QStringLiteral("shelf.dat"),
                                     QCoreApplication::translate("Gui", "Logiqx DAT (*.dat *.xml)"));
    if (!file.isEmpty())
        export_to(file);
}
