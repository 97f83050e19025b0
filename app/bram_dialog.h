#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "dump/bram_session.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zorvi {
class USBPortWin;
class BramThread;
} // namespace zorvi

// "Backup RAM": the four banks of a Tennokoe Bank card and their saves, with Save bank, Save all
// and Restore bank. Each action runs the backup-RAM session on a thread of its own; the dialog
// shows its progress and its result, and lists the banks again after a restore.
class BramDialog : public QDialog {
    Q_OBJECT
public:
    // `port` is the window's reader port, closed while the dialog is not using it.
    BramDialog(zorvi::USBPortWin* port, QWidget* parent = nullptr);
    ~BramDialog() override;

    // Reads the card's backup RAM and lists it.
    void refresh();
    void save_bank();
    void save_all();
    void restore_bank();
    bool busy() const;

    // The bank (1-4) of the selected row; 0 when nothing is selected.
    int selected_bank() const;
    void select_bank(int bank);

signals:
    // An action ended (its result is shown).
    void action_finished();

protected:
    // What the dialog asks of the user, one call each, so a test can answer.
    virtual QString ask_save_file_name(const QString& caption, const QString& proposed);
    virtual QString ask_open_file_name(const QString& caption, const QString& folder);
    // The confirmation before a restore: `text` names what will be overwritten.
    virtual bool confirm(const QString& title, const QString& text);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    QTreeWidget* banks_view;
    QLabel* status;
    QLabel* result_line;
    QProgressBar* progress;
    QPushButton* refresh_button;
    QPushButton* save_bank_button;
    QPushButton* save_all_button;
    QPushButton* restore_button;
    QPushButton* cancel_button;
    QPushButton* close_button;

private:
    void start(const zorvi::BramRequest& request, const QString& doing);
    void session_ended();
    void show_banks(const std::vector<zorvi::BramBank>& banks);
    void set_idle(bool idle);
    QString bank_summary(int number, const zorvi::BramBank& bank) const;
    QString bytes_text(std::size_t count) const; // "316 bytes"
    // The folder of a file the user chose, for the next file dialog, in this run and the next.
    void remember_folder_of(const QString& file);

    zorvi::USBPortWin* port_;
    zorvi::BramThread* worker_;
    std::vector<zorvi::BramBank> banks_;
    bool running_ = false;
    QString carried_result_; // a restore's result, shown above the listing that follows it
    QString last_folder_;    // where the file dialogs open
};
