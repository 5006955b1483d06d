#include "view3d/glwidget.h"

glWidget::glWidget(QWidget *parent)
    : QWidget(parent)
{
}

void glWidget::ReInit_GL()
{
    update();
}
