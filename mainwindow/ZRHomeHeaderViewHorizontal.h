#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Ui_ZRHomeHeaderViewHorizontal;

// A row of a small image (40 x 40) and a title between two horizontal lines, for the
// head of a home page section. Styled by the home style sheet.
class ZRHomeHeaderViewHorizontal : public QWidget
{
    Q_OBJECT
public:
    explicit ZRHomeHeaderViewHorizontal(QWidget* parent = nullptr);
    ~ZRHomeHeaderViewHorizontal() override;

    void setTitle(const QString& text);
    QString title() const;
    void setImage(const QString& iconPath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui_ZRHomeHeaderViewHorizontal> m_ui;
};
