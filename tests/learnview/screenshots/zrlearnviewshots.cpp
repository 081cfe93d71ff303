// Shows the learning page on a real enciphered database while a card of each type is
// learnt, with the program's style sheets, so that screenshots.sh can photograph the X
// screen. Usage:
//   zrlearnviewshots NAME READY_FILE [WINDOW_PNG]
// NAME is one of:
//   text            a text card with its answer shown and the crib open (long-time);
//   multiplechoicequestion  a multiple-choice card before its options are judged (the
//                   right ones stored bold, as the card editor marks them);
//   multiplechoice  a multiple-choice card with ticked options evaluated;
//   cloze           a cloze card with its answer chips, one dropped into a gap;
//   clozeanswer     the same card checked, one gap right and one wrong;
//   vocabulary      a vocabulary card with its pictures and a typed answer compared;
//   charactertable  a vocabulary card whose answer is typed with the character table;
//   clozeaftervocabulary  a cloze card drawn after a vocabulary card whose answer was
//                   shown;
//   result          the result dialog after twelve answers.
// READY_FILE is created once the page has settled; the script then takes the picture and
// ends the program. WINDOW_PNG, when given, receives the window alone.

#include "ZRAnswerInputItem.h"
#include "ZRCategory.h"
#include "ZRCharacterTable.h"
#include "ZRClozeGaps.h"
#include "ZRClozeLineEdit.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRForcedFailures.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputTextObject.h"
#include "ZRLearnView.h"
#include "ZRLearnViewFixture.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRPostOnFacebookDialog.h"
#include "ZRScreenshotShot.h"
#include "ZRSilentNotice.h"
#include "ZRStyleSheets.h"
#include "ZRTestSql.h"
#include "ZRTextEdit.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZrLearnAnswerDiffView.h"
#include "ui_ZRLearnView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

void markReadyLater(QWidget* window, const QString& readyFile, const QString& windowPicture,
                    int delay = 1500)
{
    ZRScreenshotShot::markWindowReady(window, readyFile, windowPicture, delay);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrlearnviewshots NAME READY_FILE [WINDOW_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    const QString& windowPicture = arguments.extra;
    const QStringList names{"text",           "multiplechoicequestion",
                            "multiplechoice", "cloze",
                            "clozeanswer",    "vocabulary",
                            "charactertable", "clozeaftervocabulary",
                            "result",         "favouritenotstored"};
    if (!names.contains(name)) {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    ZRSilentNotice notice;
    application.setStyleSheet(ZRStyleSheets::read(ZRStyleSheets::kApplicationStyleSheet));

    ZRLearnViewFixture fixture;
    if (!fixture.open() || !fixture.reset()) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }
    ZRUserController::instance()->getCurrentUser()->setUsername(QStringLiteral("lernende"));
    ZRHtmlProcessor processor;
    ZRCategory* category = fixture.addCategory(QStringLiteral("Erdkunde"));
    ZRLesson* lesson = fixture.addLesson(category, QStringLiteral("Europa"));
    // A cloze card after a vocabulary card: the sequence method keeps their order.
    const int method = name == QLatin1String("result")                 ? 0
                       : name == QLatin1String("clozeaftervocabulary") ? 2
                                                                       : 1;
    if (name == QLatin1String("text") || name == QLatin1String("result") ||
        name == QLatin1String("favouritenotstored")) {
        fixture.addTextCard(lesson, QStringLiteral("Wie heißt die Hauptstadt von Frankreich?"),
                            QStringLiteral("Paris, an der Seine"),
                            QStringLiteral("Denk an den Eiffelturm."));
        if (name == QLatin1String("result")) {
            for (int i = 0; i < 11; ++i) {
                fixture.addTextCard(lesson, QStringLiteral("Frage %1").arg(i),
                                    QStringLiteral("Antwort %1").arg(i));
            }
        }
        ZRLearningFixture::setOption(QStringLiteral("always_show_crib"), QStringLiteral("1"));
    } else if (name.startsWith(QLatin1String("multiplechoice"))) {
        ZRFileCard* card = fixture.addMultipleChoiceCard(
            lesson, QStringLiteral("Welche Städte liegen an der Donau?"),
            {{QStringLiteral("Wien"), true},
             {QStringLiteral("Budapest"), true},
             {QStringLiteral("Prag"), false},
             {QStringLiteral("Belgrad"), true}});
        // The card editor's tick makes a right option's text bold.
        for (ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
            if (option->state()) {
                option->setAnswerHtml(
                    QStringLiteral("<p><b>%1</b></p>").arg(option->plainAnswer()));
                option->setChanged(true);
            }
        }
        card->setChanged(true);
        getDatabase()->storeFilecard(card, lesson->id());
    } else if (name == QLatin1String("clozeaftervocabulary")) {
        fixture.addVocabularyCard(lesson, QStringLiteral("das Haus"), QStringLiteral("the house"),
                                  true);
        fixture.addClozeCard(lesson,
                             QStringLiteral("Die Hauptstadt von Spanien ist [Madrid], die von "
                                            "Italien ist [Rom] und die von Portugal [Lissabon]."),
                             true);
    } else if (name == QLatin1String("charactertable")) {
        fixture.addVocabularyCard(lesson, QStringLiteral("das Brot"), QStringLiteral("o pão"),
                                  true);
    } else if (name.startsWith(QLatin1String("cloze"))) {
        fixture.addClozeCard(lesson,
                             QStringLiteral("Die Hauptstadt von Spanien ist [Madrid], die von "
                                            "Italien ist [Rom] und die von Portugal [Lissabon]."),
                             true);
    } else {
        fixture.addVocabularyCard(lesson, QStringLiteral("das Haus"), QStringLiteral("the house"),
                                  true);
    }
    fixture.storeLearnSelection(category, method, {lesson->id()});
    ZRLearningFixture::setOption(QStringLiteral("current_learnengine"), QString::number(method));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    // The main window's sheet reaches the page as it reaches its pages.
    window.setStyleSheet(ZRStyleSheets::read(ZRStyleSheets::kMainViewStyleSheet));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 8, 0, 0);
    auto* view = new ZRLearnView(&window);
    layout->addWidget(view);
    const int categoryId = category->id();
    QObject::connect(view, &ZRLearnView::signalGetCurrentLearnSelection, [=](QList<int>& ids) {
        ids = ZRLearnViewFixture::learnSelection(categoryId, method);
    });
    // The page's room in the main window of its first start (1119 x 800); the X screen
    // shows its left part, the window picture all of it.
    window.resize(1109, 640);
    window.move(2, 5);
    window.show();
    Ui::ZRLearnView* ui = view->form();

    // The answer pages load first; then the card goes on the page.
    QTimer::singleShot(1500, [&]() {
        view->slotStartLearning();
        ZRFileCard* card = view->currentFileCard();
        if (!card) {
            std::fprintf(stderr, "no card drawn\n");
            QCoreApplication::exit(1);
            return;
        }
        if (name == QLatin1String("text")) {
            ui->textEditAnswerSelf->setPlainText(QStringLiteral("Paris"));
            ui->pushButtonShowAnswer->click();
        } else if (name == QLatin1String("favouritenotstored")) {
            // The database refuses the mark: the learner reads why.
            ZRForcedFailures::failWrites(QStringLiteral("ZRFilecardUserdata"),
                                         QStringLiteral("INSERT,UPDATE"));
            ui->pushButtonFavourite->click();
            ZRForcedFailures::clear();
        } else if (name == QLatin1String("multiplechoice")) {
            ZRMultipleChoiceWidget* options = ui->widgetMCAnswers;
            options->checkBoxAt(0)->setChecked(true);
            options->checkBoxAt(2)->setChecked(true);
            ui->pushButtonShowAnswer->click();
        } else if (name == QLatin1String("cloze") || name == QLatin1String("clozeanswer")) {
            const QList<ZRInputTextObject*> all = ZRClozeGaps::gaps(ui->textEditAnswer);
            if (!all.isEmpty()) {
                ZRClozeGaps::drop(all.first()->lineEdit(),
                                  ZRLearnViewFixture::gapAnswer(card, all.first()->id()));
            }
            if (name == QLatin1String("clozeanswer") && all.size() > 1) {
                ZRClozeGaps::drop(all.at(1)->lineEdit(), QStringLiteral("Lissabon"));
                ui->pushButtonShowAnswer->click();
            }
        } else if (name == QLatin1String("vocabulary")) {
            ui->textEditAnswer->setFocus();
            ui->textEditAnswer->selectAll();
            ui->textEditAnswer->insertPlainText(QStringLiteral("the hause"));
            ui->pushButtonShowAnswer->click();
        } else if (name == QLatin1String("charactertable")) {
            ui->textEditAnswer->setFocus();
            ui->textEditAnswer->selectAll();
            ui->textEditAnswer->insertPlainText(QStringLiteral("o p"));
            ui->pushButtonCharacterTable->click();
            if (ZRCharacterTable* characters = view->characterTable()) {
                characters->showGroup(ZRCharacterTable::AccentedLetters);
                ZRCharacterTable::insertInto(ui->textEditAnswer, QStringLiteral("ã"));
            }
        } else if (name == QLatin1String("clozeaftervocabulary")) {
            ui->textEditAnswer->setFocus();
            ui->textEditAnswer->selectAll();
            ui->textEditAnswer->insertPlainText(QStringLiteral("the house"));
            ui->pushButtonShowAnswer->click();
            // The comparison comes in, then the learner goes on.
            QTimer::singleShot(1500, [&]() {
                ui->pushButtonGetNextFileCardAfterMC->click();
                markReadyLater(&window, readyFile, windowPicture);
            });
            return;
        } else if (name == QLatin1String("result")) {
            for (int i = 0; i < 12 && view->currentFileCard(); ++i) {
                ui->pushButtonShowAnswer->click();
                (i % 4 == 3 ? ui->pushButtonFalse : ui->pushButtonTrue)->click();
            }
            QTimer::singleShot(0, [&]() {
                auto* dialog =
                    qobject_cast<ZRPostOnFacebookDialog*>(QApplication::activeModalWidget());
                if (dialog) {
                    dialog->move(180, 60);
                    markReadyLater(dialog, readyFile, windowPicture, 1200);
                }
            });
            view->slotStopLearning();
            return;
        }
        markReadyLater(&window, readyFile, windowPicture);
    });
    return application.exec();
}
