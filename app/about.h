#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the program is, its version, its maker's notice and web site, and what it is for.
// Shown modally by the main window; it only shows texts and closes.
class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);

private:
    QPushButton* close_button;
    QVBoxLayout* main_layout;
    QGroupBox* title_box;
    QLabel* version_label;
    QLabel* notice_label;
    QLabel* description_label;
    QLabel* web_site_label;
    QVBoxLayout* box_layout;
};
