#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;

// The window's place for the outcome of the last operation, below the console: an icon and a
// coloured headline (verified, matched by CRC-32 alone, differs, suspect, unknown, failed, canceled,
// or what Cart Info found), the name it is about, the next step in plain words and every warning
// about the image. The console keeps the full record.
class ResultPanel : public QFrame {
    Q_OBJECT
public:
    enum class Kind { none, verified, crc_match, unknown, differs, suspect, failed, canceled, card };

    explicit ResultPanel(QWidget* parent = nullptr);

    void show_result(Kind kind, const QString& headline, const QString& name, const QString& next_step,
                     const QStringList& warnings = {});
    void clear();

    Kind kind() const { return kind_; }
    QString headline() const;
    QString name() const;
    QString next_step() const;
    QStringList warnings() const { return warnings_list_; }
    // The headline's colour, as "#rrggbb".
    QString colour() const;

private:
    Kind kind_ = Kind::none;
    QLabel* icon_;
    QLabel* headline_;
    QLabel* name_;
    QLabel* next_step_;
    QLabel* warnings_;
    QStringList warnings_list_;
};
