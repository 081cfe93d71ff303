// Shows card texts with embedded objects for tests/richtext/textobjects-screenshots.sh:
//   zrtextobjectshots OUT_DIR
// A question with a hovered picture and a formula rendered by MathJax, a text with a
// sound player, and a cloze answer with typed, checked and empty gaps, a drop target
// and the word chips of the drag-and-drop cloze. Writes text-objects-formula.png,
// text-objects-audio.png, text-objects-gaps.png and text-objects-all.png to OUT_DIR.
#include "ZRClozeLineEdit.h"
#include "ZRFileCard.h"
#include "ZRFormulaShot.h"
#include "ZRImageTextObject.h"
#include "ZRInputTextObject.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRTextEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QByteArray pictureBytes()
{
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(QColor(214, 232, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(32, 96, 168));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(70, 60), 40, 40);
    painter.setBrush(QColor(240, 160, 40));
    painter.drawRect(130, 30, 80, 60);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString tag(const QString& source, QSize size)
{
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(source)
        .arg(size.width())
        .arg(size.height());
}

ZRTextEdit* makeEditor(QWidget* parent, ZRMediaContainer* container, ZRFileCard* card, int kind)
{
    auto edit = new ZRTextEdit(parent);
    edit->setTextEditType(kind);
    edit->setMediaContainer(container);
    edit->setFileCard(card);
    edit->setFrameShape(QFrame::Box);
    return edit;
}

void bind(ZRTextEdit* edit, const QString& html)
{
    edit->setHtml(html);
    edit->bindTextObjects(0, edit->document()->characterCount());
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("."));
    QDir().mkpath(out);

    ZRFileCard card;
    card.setTypeValue(2);
    ZRMediaContainer container;
    container.setCurrentFilecard(&card);

    ZRMedia picture;
    picture.setMediaName(QStringLiteral("bild.png"));
    picture.setTypeValue(1);
    picture.setData(pictureBytes());
    container.addMedia(&picture);

    ZRMedia formula;
    formula.setMediaName(QStringLiteral("formel.svg"));
    formula.setTypeValue(1);
    formula.setIsWebFormula(true);
    formula.setLatexFormula(QStringLiteral("x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}"));
    formula.setData(ZRFormulaShot::render(formula.latexFormula()));
    if (formula.data().isEmpty())
        qWarning("the formula did not render");
    container.addMedia(&formula);

    ZRMedia sound;
    sound.setMediaName(QStringLiteral("haus.ogg"));
    sound.setOriginalName(QStringLiteral("Aussprache_Haus.ogg"));
    sound.setTypeValue(3);
    container.addMedia(&sound);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    window.setObjectName(QStringLiteral("page"));
    window.setStyleSheet(QStringLiteral("QWidget#page{background:white;}"));
    window.resize(760, 720);
    auto layout = new QVBoxLayout(&window);

    ZRTextEdit* question = makeEditor(&window, &container, &card, ZRTextEdit::Question);
    question->setMinimumHeight(190);
    layout->addWidget(question);
    bind(question, QStringLiteral("<p>Welche Lösungen hat die Gleichung zum Bild? ") +
                       tag(QStringLiteral("zrimage_bild.png"), QSize(177, 97)) +
                       QStringLiteral("</p><p>Die Lösungsformel lautet ") +
                       tag(QStringLiteral("zrformula_formel.svg"), QSize(20, 20)) +
                       QStringLiteral(" .</p>"));
    ZRImageTextObject* formulaObject = nullptr;
    ZRImageTextObject* pictureObject = nullptr;
    for (ZRTextObject* object : question->documentObjects()) {
        auto image = qobject_cast<ZRImageTextObject*>(object);
        if (image && image->media() == &formula)
            formulaObject = image;
        else if (image)
            pictureObject = image;
    }
    if (formulaObject && !formulaObject->image().isNull()) {
        // As the editor fits a new formula: 40 pixels high.
        const QSize s = formulaObject->image().size();
        formulaObject->setPictureSize(QSize(s.width() * 40 / qMax(1, s.height()), 40));
    }

    ZRTextEdit* audio = makeEditor(&window, &container, &card, ZRTextEdit::Answer);
    audio->setMinimumHeight(110);
    layout->addWidget(audio);
    bind(audio, QStringLiteral("<p>Hör zu und sprich nach:</p><p>") +
                    tag(QStringLiteral("zraudio_haus.ogg"), QSize()) + QStringLiteral("</p>"));

    ZRTextEdit* cloze = makeEditor(&window, &container, &card, ZRTextEdit::Answer);
    cloze->setMinimumHeight(150);
    layout->addWidget(cloze);
    bind(cloze, QStringLiteral("<p style=\"font-size:12pt\">Die Hauptstadt von Portugal ist ") +
                    tag(QStringLiteral("input_a1_Lissabon"), QSize()) +
                    QStringLiteral(", die von Spanien ") +
                    tag(QStringLiteral("input_a2_Barcelona"), QSize()) +
                    QStringLiteral(" und die von Frankreich ") +
                    tag(QStringLiteral("input_a3_"), QSize()) +
                    QStringLiteral(".</p><p style=\"font-size:12pt\">Die Stadt am Tejo heißt <b>") +
                    tag(QStringLiteral("input_a4_"), QSize()) + QStringLiteral("</b>.</p>"));
    emit cloze->formatMerged();
    for (ZRTextObject* object : cloze->documentObjects()) {
        auto gap = qobject_cast<ZRInputTextObject*>(object);
        if (!gap)
            continue;
        if (gap->id() == QLatin1String("a1"))
            gap->setAnswerState(ZRInputTextObject::AnswerRight);
        else if (gap->id() == QLatin1String("a2"))
            gap->setAnswerState(ZRInputTextObject::AnswerWrong);
        else if (gap->id() == QLatin1String("a4")) {
            gap->lineEdit()->setDropTargetMode();
            gap->setDragHighlight(true);
        }
    }

    auto chips = new QWidget(&window);
    auto chipLayout = new QHBoxLayout(chips);
    chipLayout->addWidget(new QLabel(QStringLiteral("Wörter:"), chips));
    for (const QString& word :
         {QStringLiteral("Lissabon"), QStringLiteral("Porto"), QStringLiteral("Faro")}) {
        auto chip = new ZRClozeLineEdit(chips);
        chip->setText(word);
        chip->setDragSourceMode();
        chip->slotResizeToContent();
        chipLayout->addWidget(chip);
    }
    chipLayout->addStretch();
    layout->addWidget(chips);
    layout->addStretch();

    window.show();
    QTimer::singleShot(600, &window, [&]() {
        if (pictureObject) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(pictureObject->widget(), &enter);
        }
        question->viewport()->repaint();
        audio->viewport()->repaint();
        cloze->viewport()->repaint();
        QTimer::singleShot(300, &window, [&]() {
            question->grab().save(out + QStringLiteral("/text-objects-formula.png"));
            audio->grab().save(out + QStringLiteral("/text-objects-audio.png"));
            QPixmap gaps(cloze->width(), cloze->height() + chips->height());
            gaps.fill(Qt::white);
            QPainter painter(&gaps);
            painter.drawPixmap(0, 0, cloze->grab());
            painter.drawPixmap(0, cloze->height(), chips->grab());
            painter.end();
            gaps.save(out + QStringLiteral("/text-objects-gaps.png"));
            window.grab().save(out + QStringLiteral("/text-objects-all.png"));
            app.quit();
        });
    });
    return app.exec();
}
