#pragma once
// "WORLD TIME ZONES": the read-only table of the 32 zones and their trigraphs.

#include <QWidget>

class QLabel;

namespace velmorak {

class ZoneTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit ZoneTableWindow(QWidget* parent = nullptr);
    QLabel* label() const { return label1_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label1_;
};

}  // namespace velmorak
