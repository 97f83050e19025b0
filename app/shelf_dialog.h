#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "dump/shelf.h"
#include "dump/shelf_reports.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTableWidget;

// "Shelf": every dump remembered, in a table that sorts by any column and filters on any word;
// what each game list has and still lacks; and the shelf as a game list of its own (Export DAT).
class ShelfDialog : public QDialog {
    Q_OBJECT
public:
    ShelfDialog(const QString& shelf_path, QWidget* parent = nullptr);

    // Writes the shelf's DAT into `file` (the caller has asked before replacing one); false, with
    // the reason shown in the dialog, when it could not be written.
    bool export_to(const QString& file);
    // Asks for a file name, then exports.
    void export_dat();

    int dump_rows() const; // the rows the filter lets through
    // The Verdict column as the view shows it, row by row, and each row's warnings (its tool tip).
    QStringList standings() const;
    QStringList standing_tips() const;
    QStringList list_names() const;
    QStringList missing_of(int list) const; // the games the list's row still lacks
    void set_filter(const QString& text);
    QString status_text() const;

private:
    void load();
    void show_missing(int list);

    QString path_;
    std::vector<zorvi::ShelfRecord> records_;
    std::vector<zorvi::ListHolding> holdings_;
    QLabel* status_;
    QLineEdit* filter_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QTableView* dumps_view_;
    QTableWidget* lists_view_;
    QListWidget* missing_view_;
};
