// Shows the card text editor for tests/richtext/texteditor-screenshots.sh:
//   zrtexteditshots OUT_DIR
// A card text formatted through the editor's own commands (bold, italic, underline,
// colour, size, a list, a link, a superscript), with a picture, a formula made by the
// formula dialog's renderer and a typed-answer gap; then its context menu, and the
// formula dialog with a rendered preview. Writes text-editor.png,
// text-editor-menu.png and formula-dialog.png to OUT_DIR.
#include "ZRFileCard.h"
#include "ZRFormulaShot.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRTextEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QByteArray pictureBytes()
{
    QImage image(200, 110, QImage::Format_ARGB32);
    image.fill(QColor(226, 238, 250));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(46, 110, 180));
    painter.drawEllipse(QPointF(60, 55), 38, 38);
    painter.setBrush(QColor(236, 150, 40));
    painter.drawRoundedRect(112, 25, 70, 60, 8, 8);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void type(ZRTextEdit* edit, const QString& text)
{
    edit->textCursor().insertText(text);
}

// Selects the last characters typed, runs the command and puts the cursor at the end.
template <class Command>
void formatLast(ZRTextEdit* edit, int count, Command command)
{
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, count);
    edit->setTextCursor(cursor);
    command();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setFontUnderline(false);
    plain.setForeground(Qt::black);
    plain.setFontPointSize(11);
    edit->setCurrentCharFormat(plain);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    ZRLatexSvgRenderer renderer;
    const QByteArray formulaSvg =
        ZRFormulaShot::render(renderer, QStringLiteral("\\frac{a+b}{\\sqrt{c}}"));

    ZRFileCard card;
    card.setTypeValue(2);
    ZRMediaContainer container;
    container.setCurrentFilecard(&card);
    ZRMedia picture;
    picture.setMediaName(QStringLiteral("picture.png"));
    picture.setTypeValue(1);
    picture.setData(pictureBytes());
    container.addMedia(&picture);
    ZRMedia formula;
    formula.setMediaName(QStringLiteral("formula.svg"));
    formula.setTypeValue(1);
    formula.setData(formulaSvg);
    formula.setLatexFormula(QStringLiteral("\\frac{a+b}{\\sqrt{c}}"));
    container.addMedia(&formula);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kartentext"));
    window.resize(640, 470);
    auto layout = new QVBoxLayout(&window);
    auto edit = new ZRTextEdit(&window);
    edit->setObjectName(QStringLiteral("textEditQuestion"));
    edit->setTextEditType(ZRTextEdit::Question);
    edit->setMediaProgressSource(&container);
    edit->setFileCard(&card);
    layout->addWidget(edit);
    window.show();
    edit->setFocus();

    QFont font = edit->font();
    font.setPointSize(11);
    edit->document()->setDefaultFont(font);
    edit->setHtml(QStringLiteral("<p>Die Kreisfläche </p>"));
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    type(edit, QStringLiteral("fett"));
    formatLast(edit, 4, [&] { edit->setSelectionBold(true); });
    type(edit, QStringLiteral(", "));
    type(edit, QStringLiteral("kursiv"));
    formatLast(edit, 6, [&] { edit->setSelectionItalic(true); });
    type(edit, QStringLiteral(", "));
    type(edit, QStringLiteral("unterstrichen"));
    formatLast(edit, 13, [&] { edit->setSelectionUnderline(true); });
    type(edit, QStringLiteral(", "));
    type(edit, QStringLiteral("rot und groß"));
    formatLast(edit, 12, [&] {
        edit->setSelectionColor(QColor(200, 30, 30));
        edit->setSelectionFontSize(QStringLiteral("16"));
    });
    type(edit, QStringLiteral(" und r"));
    QTextCharFormat superscript;
    superscript.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    edit->mergeCurrentCharFormat(superscript);
    type(edit, QStringLiteral("2"));
    QTextCharFormat normal;
    normal.setVerticalAlignment(QTextCharFormat::AlignNormal);
    edit->mergeCurrentCharFormat(normal);
    edit->textCursor().insertBlock();
    type(edit, QStringLiteral("Ein Bild: "));
    edit->insertMediaObject(&picture, QSize());
    type(edit, QStringLiteral(" und eine Formel: "));
    edit->insertMediaObject(&formula, QSize());
    edit->textCursor().insertBlock();
    edit->toggleList(QTextListFormat::ListDisc);
    type(edit, QStringLiteral("erster Punkt"));
    edit->textCursor().insertBlock();
    type(edit, QStringLiteral("zweiter Punkt mit Lücke: "));
    edit->insertClozeGap();
    edit->textCursor().insertBlock();
    edit->toggleList(QTextListFormat::ListDisc);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/kreis"));
    type(edit, QStringLiteral("Mehr dazu: "));
    edit->textCursor().insertText(QStringLiteral("https://example.org/kreis"), link);

    QTimer::singleShot(700, &window, [&]() {
        edit->viewport()->repaint();
        QTimer::singleShot(300, &window, [&]() {
            window.grab().save(out + QStringLiteral("/text-editor.png"));
            // The context menu over the text, photographed from the screen.
            QTimer::singleShot(400, &window, [&]() {
                auto menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QScreen* screen = window.screen();
                QRect area = window.frameGeometry();
                if (menu)
                    area = area.united(menu->geometry());
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(out + QStringLiteral("/text-editor-menu.png"));
                if (menu)
                    menu->close();
            });
            const QPoint at(200, 60);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    edit->viewport()->mapToGlobal(at));
            QApplication::sendEvent(edit->viewport(), &event);

            ZRLatexFormulaDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
            dialog.setRenderer(&renderer);
            dialog.setPreviewDelay(10);
            dialog.initDialog();
            dialog.setLatexFormula(QStringLiteral("x_{1,2} = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}"));
            QTimer::singleShot(1500, &dialog, [&]() {
                dialog.grab().save(out + QStringLiteral("/formula-dialog.png"));
                dialog.reject();
            });
            dialog.exec();
            app.quit();
        });
    });
    return app.exec();
}
