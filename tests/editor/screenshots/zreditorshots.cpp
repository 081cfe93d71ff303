// Photographs the card editor with a card of each type and the formula dialog for
// tests/editor/screenshots.sh:
//   zreditorshots OUT_DIR
// Writes OUT_DIR/cardeditor-text.png, -charactertable.png, -multiplechoice.png,
// -cloze.png, -vocabulary.png and formuladialog.png, then ends.
#include "ZRAnswerInputItem.h"
#include "ZRCharacterTable.h"
#include "ZRDatabase.h"
#include "ZREditToolbar.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRFileDialogHandler.h"
#include "ZRHtmlProcessor.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

const QString kUser = QStringLiteral("ida@example.org");

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool shoot(QWidget* widget, const QString& path)
{
    settle(400);
    const bool saved = widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return saved;
}

// The window with the tool window of the character table over it, where the screen
// shows it.
bool shootWithTable(QWidget* window, QWidget* table, const QString& path)
{
    settle(400);
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(table->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)),
                      table->grab().toImage());
    painter.end();
    const bool saved = picture.save(path);
    std::printf("%s\n", qPrintable(path));
    return saved;
}

QString picture(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if ((x - size.width() / 2) * (x - size.width() / 2) +
                    (y - size.height() / 2) * (y - size.height() / 2) <
                size.height() * size.height() / 5) {
                image.setPixelColor(x, y, colour);
            }
        }
    }
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

QString tone(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
              {QStringLiteral("-q"), QStringLiteral("audiotestsrc"),
               QStringLiteral("num-buffers=40"), QStringLiteral("!"),
               QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("wavenc"),
               QStringLiteral("!"), QStringLiteral("filesink"),
               QStringLiteral("location=") + path});
    gst.waitForFinished(30000);
    return path;
}

ZRFileCard* newCard(int type)
{
    auto* card = new ZRFileCard();
    card->setTypeValue(type);
    card->setLessonKey(1);
    card->setStatusValue(2);
    if (!ZRTestDatabase::database()->storeFilecard(card, 1)) {
        qWarning() << "a card of the pictures was not stored";
    }
    return card;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir dir;
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, QStringLiteral("3c1e9a07-5b2d-4f68-a0c3-9e7d1b24f815"));
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    ZRTestDatabase database;
    if (!database.open() || !ZRTestDatabase::addLesson(1, 1, 0)) {
        return 1;
    }

    // The formula dialog with a rendered formula.
    QByteArray formulaSvg;
    const QString formula = QStringLiteral("A = \\frac{a \\cdot b}{2} + \\sqrt{x^2+1}");
    {
        ZRLatexFormulaDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.initDialog();
        dialog.setLatexFormula(formula);
        dialog.show();
        QElapsedTimer timer;
        timer.start();
        while (dialog.svgData().isEmpty() && timer.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        formulaSvg = dialog.svgData();
        shoot(&dialog, out + QStringLiteral("/formuladialog.png"));
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    window.resize(1100, 640);
    window.setStyleSheet(QStringLiteral("QWidget#window{background:#f4f4f4;}"));
    window.setObjectName(QStringLiteral("window"));
    auto* view = new ZRFileCardEditView(&window);
    view->setGeometry(12, 12, 1076, 616);
    window.show();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    view->slotSetNewFont(font);

    // A text card with a bold word, a picture and a formula, the crib shown.
    std::unique_ptr<ZRFileCard> text(newCard(0));
    text->setQuestionHtml(QStringLiteral("<p>Wie groß ist die <b>Fläche</b> des Dreiecks?</p>"));
    text->setAnswerHtml(QStringLiteral("<p>Die Hälfte von Grundseite mal Höhe:</p>"));
    text->setCribHtml(QStringLiteral("<p>Denk an das Rechteck.</p>"));
    if (!ZRTestDatabase::database()->storeFilecard(text.get(), 1)) {
        qWarning() << "a card of the pictures was not stored";
    }
    view->cribButton()->setChecked(true);
    view->slotCurrentFilecardChanged(text.get());
    view->questionEdit()->moveCursor(QTextCursor::End);
    view->questionEdit()->setFocus();
    ZRFileDialogHandler::setNextFileName(
        picture(dir, QStringLiteral("triangle.png"), QSize(160, 110), QColor(60, 130, 200)));
    view->slotImportImage();
    view->answerEdit()->setFocus();
    view->answerEdit()->moveCursor(QTextCursor::End);
    if (!formulaSvg.isEmpty()) {
        view->answerEdit()->insertFormulaImage(formulaSvg, formula);
    }
    view->commitModifiedTexts();
    shoot(&window, out + QStringLiteral("/cardeditor-text.png"));

    // The character table opened from the tool bar, its accented letters shown, and a
    // word of the answer written with it.
    view->answerEdit()->setFocus();
    view->answerEdit()->moveCursor(QTextCursor::End);
    view->answerEdit()->insertPlainText(QStringLiteral(" Fl"));
    ZREditToolbar* toolbar = view->getEditToolbar();
    toolbar->slotToggleCharacterTable();
    ZRCharacterTable* characters = toolbar->characterTable();
    characters->showGroup(ZRCharacterTable::AccentedLetters);
    ZRCharacterTable::insertInto(view->answerEdit(), QStringLiteral("ä"));
    view->answerEdit()->insertPlainText(QStringLiteral("che"));
    shootWithTable(&window, characters, out + QStringLiteral("/cardeditor-charactertable.png"));
    characters->hide();
    view->cribButton()->setChecked(false);

    // A multiple-choice card with two right answers, one with an explanation.
    std::unique_ptr<ZRFileCard> choice(newCard(1));
    choice->setQuestionHtml(QStringLiteral("<p>Welche Zahlen sind Primzahlen?</p>"));
    const QList<QPair<QString, bool>> options{{QStringLiteral("Zwei"), true},
                                              {QStringLiteral("Vier"), false},
                                              {QStringLiteral("Sieben"), true}};
    for (const auto& option : options) {
        auto* added = new ZRMultipleChoiceOption(choice.get());
        added->setState(option.second);
        added->setAnswerHtml(option.second ? QStringLiteral("<b>%1</b>").arg(option.first)
                                           : option.first);
        added->setStatusValue(2);
        choice->addMultipleChoiceOption(added);
    }
    choice->multipleChoiceOptions().at(1)->setHasExplanation(true);
    choice->multipleChoiceOptions().at(1)->setExplanationHtml(
        QStringLiteral("Vier ist durch zwei teilbar."));
    if (!ZRTestDatabase::database()->storeFilecard(choice.get(), 1)) {
        qWarning() << "a card of the pictures was not stored";
    }
    view->slotCurrentFilecardChanged(choice.get());
    shoot(&window, out + QStringLiteral("/cardeditor-multiplechoice.png"));

    // A cloze card with two gaps.
    std::unique_ptr<ZRFileCard> cloze(newCard(2));
    const QStringList ids{QStringLiteral("6f1c2d3e4b5a69788796a5b4c3d2e1f0"),
                          QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9")};
    const QStringList words{QStringLiteral("Paris"), QStringLiteral("Rom")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new ZRAnswerInputItem(cloze.get());
        item->setUuid(ids[i]);
        item->setAnswer(words[i]);
        item->setOrderID(i);
        item->setStatusValue(2);
        cloze->addAnswerInputItem(item);
    }
    cloze->setAnswerHtml(
        QStringLiteral("<p>Die Hauptstadt von Frankreich ist <img src=\"input_%1_%2\" />, die "
                       "von Italien ist <img src=\"input_%3_%4\" />.</p>")
            .arg(ids[0], words[0], ids[1], words[1]));
    cloze->setCasesensitive(true);
    if (!ZRTestDatabase::database()->storeFilecard(cloze.get(), 1)) {
        qWarning() << "a card of the pictures was not stored";
    }
    view->slotCurrentFilecardChanged(cloze.get());
    shoot(&window, out + QStringLiteral("/cardeditor-cloze.png"));

    // A vocabulary card with a picture and a sound on the question side.
    std::unique_ptr<ZRFileCard> vocabulary(newCard(3));
    vocabulary->setQuestionHtml(QStringLiteral("<p>die Katze</p>"));
    vocabulary->setAnswerHtml(QStringLiteral("<p>the cat</p>"));
    if (!ZRTestDatabase::database()->storeFilecard(vocabulary.get(), 1)) {
        qWarning() << "a card of the pictures was not stored";
    }
    view->slotCurrentFilecardChanged(vocabulary.get());
    // The words get the vocabulary look as the editor gives it while they are typed.
    view->questionEdit()->slotFormatVocabCard();
    view->answerEdit()->slotFormatVocabCard();
    view->questionEdit()->setFocus();
    settle(100);
    ZRFileDialogHandler::setNextFileName(
        picture(dir, QStringLiteral("cat.png"), QSize(200, 140), QColor(230, 150, 40)));
    view->slotImportImage();
    ZRFileDialogHandler::setNextFileName(tone(dir));
    view->slotImportAudio();
    view->commitModifiedTexts();
    shoot(&window, out + QStringLiteral("/cardeditor-vocabulary.png"));

    view->resetEditView();
    ZRHtmlProcessor::deleteInstance();
    return 0;
}
