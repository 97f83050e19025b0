#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// The window's place for the outcome of the last operation, below the console: an icon and a
// coloured headline (verified, unknown, differs, failed, canceled, or what Cart Info found), the
// name it is about, and the next step in plain words. The console keeps the full record.
class ResultPanel : public QFrame {
    Q_OBJECT
public:
    enum class Kind { none, verified, unknown, differs, failed, canceled, card };

    explicit ResultPanel(QWidget* parent = nullptr);

    void show_result(Kind kind, const QString& headline, const QString& name, const QString& next_step);
    void clear();

    Kind kind() const { return kind_; }
    QString headline() const;
    QString name() const;
    QString next_step() const;

private:
    Kind kind_ = Kind::none;
    QLabel* icon_;
    QLabel* headline_;
    QLabel* name_;
    QLabel* next_step_;
};
