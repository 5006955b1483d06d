#pragma once
// The "COLORS" dialog: canopy and background colour of the 3D views, each
// chosen by clicking its swatch, kept in "colors.ini" by "Ok".

#include <QColor>
#include <QDialog>
#include <QWidget>

struct DisplayColors;

// A swatch that shows the canopy colour and picks a new one when clicked.
class CanopyColor : public QWidget {
    Q_OBJECT
public:
    explicit CanopyColor(QWidget *parent = nullptr);
    QColor swatch_color;

public slots:
    void initCanopyColor();
    void refresh_widget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// A swatch that shows the background colour and picks a new one when clicked.
class BackgroundColor : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundColor(QWidget *parent = nullptr);
    QColor swatch_color;

public slots:
    void Init_Background_Color();
    void Pick_Background_Color();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

namespace Ui {
class ColorDialog;
}

class ColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget *parent = nullptr);
    ~ColorDialog() override;

    Ui::ColorDialog *ui;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_okButton_clicked();
    void on_pushButton_clicked();

private:
    DisplayColors *colors;
};
