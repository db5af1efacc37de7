#pragma once

#include <QWidget>

// A white rounded rectangle with a one-pixel black outline; its corners are
// rounded with an ellipse a quarter of the shorter side across.
class RoundedShape : public QWidget {
    Q_OBJECT
  public:
    explicit RoundedShape(QWidget *parent = nullptr);

  protected:
    void paintEvent(QPaintEvent *event) override;
};
