// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/edit_box.h"
#include "card_window/pic_box.h"
#include "tests/card_fixture.h"
#include "tests/picture_fixtures.h"
#include "tests/read_only_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace card_window;

namespace {

// Card rows 1 to 6.
const QStringList kAvatarFields = {u"编辑框30"_qs, u"编辑框29"_qs, u"编辑框28"_qs,
                                   u"编辑框27"_qs, u"编辑框26"_qs, u"编辑框25"_qs};

// What a drop carries: files, or text.
struct Dragged {
    // Files the drag offers. mimeOf sets them only when the list is not empty, so a text-only drag
    // carries no URL format at all.
    QList<QUrl> urls;
    // Text the drag offers. A default-constructed QString is null, and mimeOf leaves the text out
    // only then, so an empty but non-null string would still be offered as text.
    QString text;
};

// How a name reaches the avatar field of row 1: typed, or pasted from a
// clipboard that holds data of one format.
struct Entered {
    // Keys clicked into the field, used only when format is empty.
    QString typed;
    // MIME type the pasted bytes are stored under on the clipboard. An empty format makes pathRule
    // type instead of paste.
    QString format;
    // Raw bytes put on the clipboard under format, passed on unchanged, for example "copy\n"
    // followed by a file URL for the GNOME copied-files format.
    QByteArray pasted;
};

// Builds fresh drag data from a Dragged. The caller must keep the returned object alive while
// dropOn sends its events, since the events hold only a pointer to it.
std::unique_ptr<QMimeData> mimeOf(const Dragged &dragged)
{
    auto data = std::make_unique<QMimeData>();
    if (!dragged.urls.isEmpty())
        data->setUrls(dragged.urls);
    // isNull, not isEmpty, decides, so rows built with {} carry no text format.
    if (!dragged.text.isNull())
        data->setText(dragged.text);
    return data;
}

// Files that the dragging program hands over only while the drag moves, as
// an X11 drag now and then does: with the drop, the files are asked for in
// vain.
class FilesGoneAtDrop : public QMimeData {
public:
    // The URLs are stored once, and stay readable through retrieveData until dropping is set.
    explicit FilesGoneAtDrop(QList<QUrl> files) { setUrls(files); }
    // The test sets this just before sending the drop event. From then on every data lookup comes
    // back empty.
    bool dropping = false;

protected:
    // Only data retrieval is cut off, so the object still carries its URLs but hands back none at
    // drop time.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        return dropping ? QVariant() : QMimeData::retrieveData(mimeType, type);
    }
};

// Drags the data over the middle of the control and drops it there, as a
// drag from another program arrives; false when the control refused it.
bool dropOn(QWidget *control, const QMimeData &data)
{
    // The centre in the control's own coordinates, which is what the drag events expect.
    const QPoint at = control->rect().center();
    // Offers copy, move and link at once, so a control that takes only one of these actions still
    // gets a chance to accept.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    // A new event starts out accepted, so it is ignored before sending. Otherwise a control that
    // does nothing would look as if it had accepted.
    enter.ignore();
    QApplication::sendEvent(control, &enter);
    // A refused enter ends the drag, as it does for a real drag, so the control never sees a move
    // or a drop it turned down.
    if (!enter.isAccepted())
        return false;
    // Carries on with the actions the enter offered, whatever action the control picked.
    QDragMoveEvent move(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    move.ignore();
    QApplication::sendEvent(control, &move);
    if (!move.isAccepted())
        return false;
    // Reached only when both enter and move were accepted. The result is whatever the control did
    // with the drop itself.
    QDropEvent drop(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    drop.ignore();
    QApplication::sendEvent(control, &drop);
    return drop.isAccepted();
}

// The popup that is open at the moment, as a QMenu. Null when no popup is open or when the popup
// is not a QMenu.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Menu texts may carry a shortcut after a tab, as in "&Undo\tCtrl+Z". section keeps the part
// before the first tab and returns a text without a tab unchanged.
QString withoutShortcut(const QString &text)
{
    return text.section(u'\t', 0, 0);
}

} // namespace

// Registers both structs so that data columns can hold them and QFETCH can read them back.
Q_DECLARE_METATYPE(Dragged)
Q_DECLARE_METATYPE(Entered)

class TestPictureInput : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests and builds the picture files they share.
    void initTestCase();
    // Runs before each test function and each data row, so every row starts from a new card window
    // whose change count is zero.
    void init();
    // Closes any leftover menu and destroys the window after each row.
    void cleanup();

    void drop_data();
    void drop();
    void textDropOnANicknameField_data();
    void textDropOnANicknameField();
    void pathRule_data();
    void pathRule();
    void undoAfterDrop();
    void dropWritesWhatTheDragCarried();
    void dropsInAProgramFolderNotUtf8();
    void menuEntryLeadsTheAvatarFieldsMenu();
    void menuOpensByKeyboard_data();
    void menuOpensByKeyboard();
    void chooseThroughTheDialog();
    void dialogForAReadOnlyProgramFolder();

private:
    // A file URL for a picture in the folder outside the program's folder.
    QUrl picture(const QString &name) const { return QUrl::fromLocalFile(m_pictures.filePath(name)); }
    // Looks up a text field of the card by its name. drop() checks the result for null before
    // using it.
    EditBox *field(const QString &name) const { return m_card->window->control<EditBox>(name); }
    // The texts of the avatar fields of rows 1 to 6, in that order.
    QStringList avatarTexts() const;
    // Opens the picture dialog from the field's menu, as a click on its entry does.
    QFileDialog *openPictureDialog(EditBox *avatar) const;

    // Acts as the program's folder: its path goes to buildCardWindow, and paths inside it are
    // written relative to it.
    QTemporaryDir m_base;
    // A folder apart from the program's folder, so the pictures dropped from here get paths that
    // climb out of m_base.
    QTemporaryDir m_pictures;
    // The card under test. init replaces it and cleanup releases it, so no window outlives its
    // row.
    std::unique_ptr<card_test::CardFixture> m_card;
};

void TestPictureInput::initTestCase()
{
    QVERIFY(m_base.isValid());
    QVERIFY(m_pictures.isValid());
    // Colours are ARGB words with full alpha: 0xffff0000 is opaque red.
    for (const auto &[name, colour] : {std::pair{u"red.png"_qs, 0xffff0000u}, std::pair{u"green.png"_qs, 0xff00ff00u},
                                       std::pair{u"blue.png"_qs, 0xff0000ffu}}) {
        QFile file(m_pictures.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The init-capture copies the structured binding, because before C++20 a lambda cannot
        // capture a structured binding by name.
        file.write(fixtures::encodeRgbaPng(4, 4, [colour = colour](int, int) { return colour; }));
    }
    // The pics subfolder has to exist before the copy, since QFile::copy does not create folders.
    QVERIFY(QDir(m_base.path()).mkdir(u"pics"_qs));
    QVERIFY(QFile::copy(m_pictures.filePath(u"red.png"_qs), m_base.filePath(u"pics/inside.png"_qs)));
}

void TestPictureInput::init()
{
    // The folder goes in as bytes with a trailing slash, the same form
    // dropsInAProgramFolderNotUtf8 uses for a name that is not UTF-8.
    m_card = card_test::buildCardWindow(QFile::encodeName(m_base.path() + u'/'));
    QVERIFY(m_card->window);
    // Tests send real events and grab pixels, which needs the window to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
}

void TestPictureInput::cleanup()
{
    // A menu left open by a failed check would otherwise be found by the next row's openMenu.
    if (QMenu *menu = openMenu())
        menu->close();
    // Destroying the window here means the next init starts from an empty card, with no leftover
    // pictures or change counts.
    m_card.reset();
}

QStringList TestPictureInput::avatarTexts() const
{
    QStringList texts;
    for (const QString &name : kAvatarFields)
        texts.append(field(name)->text());
    return texts;
}

// Works only on a field whose menu starts with the picture entry; on other fields the first action
// is something else.
QFileDialog *TestPictureInput::openPictureDialog(EditBox *avatar) const
{
    // A mouse-reason context menu at the field's centre, with the global position the menu opens
    // at.
    QContextMenuEvent event(QContextMenuEvent::Mouse, avatar->rect().center(),
                            avatar->mapToGlobal(avatar->rect().center()));
    QApplication::sendEvent(avatar, &event);
    QMenu *menu = openMenu();
    // The trigger returns while the dialog is still open, so the dialog can be found among the
    // window's children right after.
    menu->actions().first()->trigger();
    menu->close();
    // Null when the entry opened no dialog.
    return m_card->window->findChild<QFileDialog *>();
}

// One row per drop: the target control by name, what is dragged, whether the drop is taken, the
// six avatar texts afterwards, and the number of change events.
void TestPictureInput::drop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Dragged>("dragged");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("avatarTexts"); // rows 1 to 6 afterwards
    QTest::addColumn<int>("changeEvents");

    // Paths from the base directory to the pictures' folder.
    const QString outside = QDir(m_base.path()).relativeFilePath(m_pictures.path()) + u'/';
    // Six empty strings, the avatar texts of a card nothing was dropped on.
    const QStringList none(6);
    QStringList one = none;
    one[0] = outside + u"red.png"_qs;
    // A picture from outside the program's folder is written as a path relative to it, so outside
    // + "red.png".
    QTest::newRow("one file on the avatar field of row 1")
        << u"编辑框30"_qs << Dragged{{picture(u"red.png"_qs)}, {}} << true << one << 1;
    QStringList inside = none;
    inside[3] = u"pics/inside.png"_qs;
    // 图片框7 is row 4's picture box, as the boxes list in drop() shows. A file inside the program's
    // folder is written as the short relative path pics/inside.png.
    QTest::newRow("a file inside the program's folder on the avatar of row 4")
        << u"图片框7"_qs << Dragged{{QUrl::fromLocalFile(m_base.filePath(u"pics/inside.png"_qs))}, {}} << true << inside
        << 1;
    QStringList several = none;
    several[1] = outside + u"red.png"_qs;
    several[2] = outside + u"green.png"_qs;
    several[3] = outside + u"blue.png"_qs;
    // 图片框3 is row 2's box. The three files fill rows 2, 3 and 4 in the order they were dragged,
    // with one change event each.
    QTest::newRow("three files on the avatar of row 2")
        << u"图片框3"_qs
        << Dragged{{picture(u"red.png"_qs), picture(u"green.png"_qs), picture(u"blue.png"_qs)}, {}} << true << several
        << 3;
    QStringList last = none;
    last[4] = outside + u"red.png"_qs;
    last[5] = outside + u"green.png"_qs;
    // Starting at row 5, three files would need rows 5, 6 and 7. Since there is no row 7 the whole
    // drop is refused and no row changes, not even rows 5 and 6.
    QTest::newRow("three files on row 5: one past row 6 refuses them all")
        << u"编辑框26"_qs
        << Dragged{{picture(u"red.png"_qs), picture(u"green.png"_qs), picture(u"blue.png"_qs)}, {}} << false << none
        << 0;
    // A web address is refused on an avatar field even though it comes with text, unlike on a
    // nickname field, where textDropOnANicknameField shows it typed in.
    QTest::newRow("web address") << u"编辑框30"_qs
                                 << Dragged{{QUrl(u"https://example.org/a.png"_qs)}, u"https://example.org/a.png"_qs}
                                 << false << none << 0;
    QTest::newRow("web address on a card avatar")
        << u"图片框2"_qs << Dragged{{QUrl(u"https://example.org/a.png"_qs)}, {}} << false << none << 0;
    // A folder is refused even though it is a local file URL.
    QTest::newRow("folder") << u"编辑框30"_qs << Dragged{{QUrl::fromLocalFile(m_pictures.path())}, {}} << false
                            << none << 0;
    QStringList typed = none;
    typed[0] = u"pics/inside.png"_qs;
    // Text alone is typed into the avatar field, and counts as one change.
    QTest::newRow("text on an avatar field is typed in")
        << u"编辑框30"_qs << Dragged{{}, u"pics/inside.png"_qs} << true << typed << 1;
    // A file dropped on the nickname field goes to the avatar of that row. drop() also checks that
    // the nickname itself stays empty.
    QTest::newRow("a file on the nickname field of row 1 goes to its avatar")
        << u"编辑框1"_qs << Dragged{{picture(u"red.png"_qs)}, {}} << true << one << 1;
    // The file name that comes along as text is not typed into the nickname.
    QTest::newRow("a file with its name as text on the nickname field of row 1")
        << u"编辑框1"_qs << Dragged{{picture(u"red.png"_qs)}, u"red.png"_qs} << true << one << 1;
    // Two files dropped on the reason field of row 5 fill the avatars of rows 5 and 6.
    QTest::newRow("two files on the reason field of row 5")
        << u"编辑框20"_qs << Dragged{{picture(u"red.png"_qs), picture(u"green.png"_qs)}, {}} << true << last << 2;
    // From row 6, two files would reach past the last row, so the drop is refused.
    QTest::newRow("two files on the heat field of row 6 are refused")
        << u"编辑框13"_qs << Dragged{{picture(u"red.png"_qs), picture(u"green.png"_qs)}, {}} << false << none << 0;
    QTest::newRow("a folder on a coin field is refused")
        << u"编辑框12"_qs << Dragged{{QUrl::fromLocalFile(m_pictures.path())}, {}} << false << none << 0;
}

// Drops the row's data, then checks acceptance, all six avatar texts, the change count, and which
// picture boxes ended up showing a picture.
void TestPictureInput::drop()
{
    QFETCH(QString, target);
    QFETCH(Dragged, dragged);
    QFETCH(bool, accepted);
    QFETCH(QStringList, avatarTexts);
    QFETCH(int, changeEvents);

    const auto data = mimeOf(dragged);
    // Looks the target up as a plain QWidget, so picture boxes can be targets as well as text
    // fields.
    QCOMPARE(dropOn(m_card->window->control<QWidget>(target), *data), accepted);
    QCOMPARE(this->avatarTexts(), avatarTexts);
    QCOMPARE(m_card->changeEvents, changeEvents);
    // A text field the files were dropped on keeps its text.
    if (!kAvatarFields.contains(target)) {
        // Null when the target is a picture box, which has no text to check.
        if (auto *textField = field(target))
            QCOMPARE(textField->text(), QString());
    }
    // Each filled row loaded its picture through the normal routine.
    const QStringList boxes = {u"图片框2"_qs, u"图片框3"_qs, u"图片框4"_qs, u"图片框7"_qs, u"图片框6"_qs, u"图片框5"_qs};
    for (int row = 0; row < 6; ++row)
        QTRY_COMPARE(m_card->window->control<PicBox>(boxes[row])->hasPicture(), !avatarTexts[row].isEmpty());
}

// A nickname field types in whatever text it gets, including a web address that comes with a URL.
void TestPictureInput::textDropOnANicknameField_data()
{
    QTest::addColumn<Dragged>("dragged");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain text") << Dragged{{}, u"Alice"_qs} << u"Alice"_qs;
    QTest::newRow("a web address") << Dragged{{QUrl(u"https://example.org/a.png"_qs)}, u"https://example.org/a.png"_qs}
                                   << u"https://example.org/a.png"_qs;
}

void TestPictureInput::textDropOnANicknameField()
{
    QFETCH(Dragged, dragged);
    QFETCH(QString, text);

    const auto data = mimeOf(dragged);
    // Unlike an avatar field, the nickname field accepts the web address and takes its text.
    QVERIFY(dropOn(field(u"编辑框2"_qs), *data));
    QCOMPARE(field(u"编辑框2"_qs)->text(), text);
    // None of the avatar fields changes.
    QCOMPARE(avatarTexts(), QStringList(6));
    QCOMPARE(m_card->changeEvents, 1);
}

// One row per way a name can reach row 1's avatar field: the text that results, whether the
// picture shows, and the tooltip afterwards.
void TestPictureInput::pathRule_data()
{
    QTest::addColumn<Entered>("entered");
    QTest::addColumn<QString>("text"); // the field's text afterwards
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("tooltip");

    const QString outside = QDir(m_base.path()).relativeFilePath(m_pictures.path()) + u'/';
    const QByteArray red = QUrl::fromLocalFile(m_pictures.filePath(u"red.png"_qs)).toEncoded();
    // The expected tooltip, with the program's folder filled in.
    const QString noSuchFile = u"找不到这个文件（从程序所在的文件夹找起：%1）"_qs.arg(m_base.path());
    // A relative name is looked up from the program's folder, which holds pics/inside.png.
    QTest::newRow("a name the join finds") << Entered{u"pics/inside.png"_qs, {}, {}} << u"pics/inside.png"_qs << true
                                           << QString();
    // A full path is kept exactly as typed and the picture shows, although joining it to the
    // program's folder finds nothing.
    QTest::newRow("a full path the join finds nothing for")
        << Entered{m_pictures.filePath(u"red.png"_qs), {}, {}} << m_pictures.filePath(u"red.png"_qs) << true
        << QString();
    // Pasted plain text holding a full path is kept exactly as pasted.
    QTest::newRow("a pasted full path")
        << Entered{{}, u"text/plain"_qs, QFile::encodeName(m_pictures.filePath(u"red.png"_qs))}
        << m_pictures.filePath(u"red.png"_qs) << true << QString();
    QTest::newRow("a pasted file:// text")
        << Entered{{}, u"text/plain"_qs, red} << outside + u"red.png"_qs << true << QString();
    // The GNOME format puts an action line before the URL; only the URL ends up in the field.
    QTest::newRow("pasted GNOME copied files")
        << Entered{{}, u"x-special/gnome-copied-files"_qs, "copy\n" + red} << outside + u"red.png"_qs << true
        << QString();
    // A URI list ending in CRLF gives the same relative path as the other pasted forms.
    QTest::newRow("a pasted URI list") << Entered{{}, u"text/uri-list"_qs, red + "\r\n"} << outside + u"red.png"_qs
                                       << true << QString();
    // A bare name that is not in the program's folder stays in the field, with no picture and the
    // not-found tooltip.
    QTest::newRow("a name that finds nothing") << Entered{u"red.png"_qs, {}, {}} << u"red.png"_qs << false
                                               << noSuchFile;
    QTest::newRow("a pasted file:// text of a file that is not there")
        << Entered{{}, u"text/plain"_qs, red + ".gone"} << outside + u"red.png.gone"_qs << false << noSuchFile;
    // A copied folder leaves the field empty and raises no tooltip.
    QTest::newRow("a copied folder is refused")
        << Entered{{}, u"x-special/gnome-copied-files"_qs, "copy\n" + QUrl::fromLocalFile(m_pictures.path()).toEncoded()}
        << QString() << false << QString();
}

// Types or pastes into row 1's avatar field, then checks the text, the picture box and the
// tooltip.
void TestPictureInput::pathRule()
{
    QFETCH(Entered, entered);
    QFETCH(QString, text);
    QFETCH(bool, shows);
    QFETCH(QString, tooltip);

    EditBox *avatar = field(u"编辑框30"_qs);
    // Focus makes the key clicks and the paste shortcut reach this field.
    avatar->setFocus();
    if (entered.format.isEmpty()) {
        QTest::keyClicks(avatar, entered.typed);
    } else {
        // setMimeData takes ownership of the data, so it is not deleted here.
        auto *clipboard = new QMimeData;
        clipboard->setData(entered.format, entered.pasted);
        QGuiApplication::clipboard()->setMimeData(clipboard);
        // Pastes with Ctrl+V, so the field's own paste handling runs.
        QTest::keyClick(avatar, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(avatar->text(), text);
    // 图片框2 is row 1's picture box.
    auto *box = m_card->window->control<PicBox>(u"图片框2");
    // Waits until loading ends, so a picture that has not loaded yet is not taken for one that was
    // not found.
    QTRY_VERIFY(!box->isLoading());
    QCOMPARE(box->hasPicture(), shows);
    QCOMPARE(avatar->toolTip(), tooltip);
}

// A drop replaces typed text as a single step that Ctrl+Z undoes, and the picture follows the text
// both ways.
void TestPictureInput::undoAfterDrop()
{
    EditBox *avatar = field(u"编辑框30"_qs);
    avatar->setFocus();
    QTest::keyClicks(avatar, "pics/inside.png");
    auto *box = m_card->window->control<PicBox>(u"图片框2");
    QTRY_VERIFY(box->hasPicture());
    // Typing can raise several change events, so later counts are taken relative to this baseline.
    const int typedEvents = m_card->changeEvents;

    const auto data = mimeOf({{picture(u"blue.png"_qs)}, {}});
    QVERIFY(dropOn(avatar, *data));
    // Replacing the typed text with the dropped path counts as one change.
    QCOMPARE(m_card->changeEvents, typedEvents + 1);
    QVERIFY(avatar->text().endsWith(u"/blue.png"));
    // The box is grabbed as an image; a point inside it must turn blue once the new picture has
    // loaded.
    QTRY_COMPARE(QColor(box->grab().toImage().pixel(12, 12)), QColor(Qt::blue));

    // One undo restores the whole typed text, so the drop was one undo step.
    QTest::keyClick(avatar, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(avatar->text(), u"pics/inside.png");
    // The undo counts as one more change, and the box goes back to the red inside.png.
    QCOMPARE(m_card->changeEvents, typedEvents + 2);
    QTRY_COMPARE(QColor(box->grab().toImage().pixel(12, 12)), QColor(Qt::red));
}

// When the data is gone at drop time, the field still writes the file it learned of while the drag
// moved over it.
void TestPictureInput::dropWritesWhatTheDragCarried()
{
    EditBox *avatar = field(u"编辑框30"_qs);
    FilesGoneAtDrop data({picture(u"blue.png"_qs)});
    const QPoint at = avatar->rect().center();
    // The events are built by hand, not through dropOn, because the data has to be cut off between
    // the move and the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(avatar, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(avatar, &move);
    // The URLs were still readable here, so the field took the drag.
    QVERIFY(move.isAccepted());
    // From here every data lookup fails, as it does when a program stops handing its files over at
    // the drop.
    data.dropping = true;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    // Ignored first so that acceptance reflects only what the field did.
    drop.ignore();
    QApplication::sendEvent(avatar, &drop);
    QVERIFY(drop.isAccepted());
    // The text names blue.png, which only the earlier events could have told the field.
    QVERIFY(avatar->text().endsWith(u"/blue.png"));
    QCOMPARE(m_card->changeEvents, 1);
}

void TestPictureInput::dropsInAProgramFolderNotUtf8()
{
    // The program's folder is named by bytes that are no UTF-8; a picture
    // inside it is named from there, one in a subfolder named the same way
    // cannot be, since the field's text would not give the bytes back.
    const QByteArray folder = QFile::encodeName(m_base.path()) + "/card\xff";
    // POSIX calls take the name bytes as they are, which a QString path could not carry.
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    QCOMPARE(::mkdir((folder + "/pics").constData(), 0700), 0);
    // A subfolder whose name is a single byte that is not UTF-8 either.
    QCOMPARE(::mkdir((folder + "/\xfe").constData(), 0700), 0);
    QFile source(m_pictures.filePath(u"green.png"_qs));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // Writes a copy of green.png both under pics and under the odd-named subfolder.
    for (const QByteArray &name : {QByteArray("/pics/green.png"), QByteArray("/\xfe/green.png")}) {
        const int descriptor = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(descriptor >= 0);
        QCOMPARE(::write(descriptor, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(descriptor);
    }
    // Builds a card on the odd folder, replacing the one init built; assigning to the unique_ptr
    // destroys the old card.
    m_card = card_test::buildCardWindow(folder + '/');
    QVERIFY(QTest::qWaitForWindowExposed(m_card->window.get()));
    // Percent-encodes the raw bytes except the slashes, so the URL carries the exact bytes. The
    // encoded form is pure ASCII, so reading it as Latin-1 loses nothing.
    const auto urlOf = [&](const QByteArray &name) {
        return QUrl(u"file://"_qs + QString::fromLatin1((folder + name).toPercentEncoding("/")));
    };

    const auto refused = mimeOf({{urlOf("/\xfe/green.png")}, {}});
    // The subfolder's name has no text form, so the drop is refused and the field stays empty.
    QVERIFY(!dropOn(field(u"编辑框30"_qs), *refused));
    QCOMPARE(field(u"编辑框30"_qs)->text(), QString());

    const auto inside = mimeOf({{urlOf("/pics/green.png")}, {}});
    // Only the part after the program's folder becomes text, and that part is plain ASCII, so it
    // can be written.
    QVERIFY(dropOn(field(u"编辑框30"_qs), *inside));
    QCOMPARE(field(u"编辑框30"_qs)->text(), u"pics/green.png");
    QTRY_VERIFY(m_card->window->control<PicBox>(u"图片框2")->hasPicture());
}

// Row 1's and row 6's avatar fields open a menu that starts with the picture entry and a
// separator; row 1's nickname field has no picture entry. After that come Qt's own entries.
void TestPictureInput::menuEntryLeadsTheAvatarFieldsMenu()
{
    for (const QString &name : {u"编辑框30"_qs, u"编辑框25"_qs, u"编辑框1"_qs}) {
        EditBox *target = field(name);
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->rect().center(),
                                target->mapToGlobal(target->rect().center()));
        QApplication::sendEvent(target, &event);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // The number of entries placed before Qt's own: the picture entry and its separator, or
        // none.
        const qsizetype own = name == u"编辑框1" ? 0 : 2;
        if (own) {
            QCOMPARE(actions[0]->text(), u"选择图片…");
            QVERIFY(actions[1]->isSeparator());
        } else {
            QVERIFY(std::none_of(actions.begin(), actions.end(),
                                 [](QAction *action) { return action->text() == u"选择图片…"; }));
        }
        // Qt's own entries follow, in the language of Qt's catalogue.
        QCOMPARE(withoutShortcut(actions[own]->text()), QLineEdit::tr("&Undo"));
        // In a Chinese locale the entry must differ from the English text, which shows that Qt's
        // catalogue was loaded.
        if (QLocale::system().language() == QLocale::Chinese)
            QVERIFY(withoutShortcut(actions[own]->text()) != u"&Undo");
        menu->close();
        // Waits for the menu to go away, so the next field's openMenu does not find this one.
        QTRY_VERIFY(!openMenu());
    }
}

// Both keys that open a context menu from the keyboard.
void TestPictureInput::menuOpensByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestPictureInput::menuOpensByKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    EditBox *avatar = field(u"编辑框28"_qs);
    avatar->setFocus();
    // Through the platform window, as the keyboard delivers the key.
    QTest::keyClick(m_card->window->windowHandle(), Qt::Key(key), modifiers);
    QTRY_VERIFY(openMenu());
    QCOMPARE(openMenu()->actions().first()->text(), u"选择图片…");
    // Down onto the first entry and Enter take it: the dialog opens.
    QTest::keyClick(openMenu(), Qt::Key_Down);
    QTest::keyClick(openMenu(), Qt::Key_Return);
    QFileDialog *dialog = nullptr;
    // The dialog may open only after the event loop runs, so QTRY waits and keeps what it found.
    QTRY_VERIFY((dialog = m_card->window->findChild<QFileDialog *>()));
    QCOMPARE(dialog->windowTitle(), u"选择头像图片");
    // Closes the dialog without a choice, so the field is left as it was.
    dialog->reject();
}

// 编辑框29 is row 2's avatar field. The dialog opens in the program's folder, takes only an existing
// file, and offers a filter of picture extensions and one for all files.
void TestPictureInput::chooseThroughTheDialog()
{
    EditBox *avatar = field(u"编辑框29"_qs);
    QFileDialog *dialog = openPictureDialog(avatar);
    QCOMPARE(dialog->windowTitle(), u"选择头像图片");
    QCOMPARE(QDir(dialog->directory()), QDir(m_base.path()));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    const QStringList filters = dialog->nameFilters();
    QCOMPARE(filters.size(), 2);
    // Every listed extension must appear in the first filter.
    for (const char *extension : {"*.png", "*.jpg", "*.bmp", "*.ico", "*.cur", "*.gif", "*.pcx", "*.webp", "*.heic", "*.heif",
                                  "*.avif", "*.jxl"})
        QVERIFY2(filters[0].contains(QLatin1String(extension)), extension);
    QVERIFY(filters[1].contains(u"(*)"));
    dialog->selectFile(m_base.filePath(u"pics/inside.png"_qs));
    static_cast<QDialog *>(dialog)->accept();
    // A file chosen inside the program's folder is written relative to it, and the change counts
    // once.
    QCOMPARE(avatar->text(), u"pics/inside.png");
    QCOMPARE(m_card->changeEvents, 1);
    // 图片框3 is row 2's box.
    QTRY_VERIFY(m_card->window->control<PicBox>(u"图片框3")->hasPicture());

    // The next dialog starts where the row's picture is.
    QTRY_VERIFY(!m_card->window->findChild<QFileDialog *>());
    dialog = openPictureDialog(avatar);
    QCOMPARE(QDir(dialog->directory()), QDir(m_base.filePath(u"pics"_qs)));
    dialog->reject();
}

// An installed program's folder (/usr/bin) is not the user's to write: the
// dialog starts in the Pictures folder, then where the last file was chosen.
void TestPictureInput::dialogForAReadOnlyProgramFolder()
{
    // A temporary home with a Pictures folder, so the dialog's start folder can be checked without
    // touching the real home.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir(u"Pictures"_qs));
    const QByteArray usualHome = qgetenv("HOME");
    const QByteArray usualConfig = qgetenv("XDG_CONFIG_HOME");
    // The configuration folder is pointed into the temporary home as well, so the run reads and
    // writes its configuration there.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_qs)));
    // Puts both variables back when the test ends, whether it passes, fails or is skipped.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", usualHome);
        qputenv("XDG_CONFIG_HOME", usualConfig);
    });
    // Makes the program's folder unwritable for as long as locked lives.
    const card_test::ReadOnlyFolder locked(m_base.path());
    if (!locked.isReadOnly())
        QSKIP("the file system lets this user write any folder");

    QFileDialog *dialog = openPictureDialog(field(u"编辑框29"_qs));
    QVERIFY(dialog);
    // The program's folder cannot be written to, so the dialog starts in Pictures under the
    // temporary home.
    QCOMPARE(QDir(dialog->directory()), QDir(home.filePath(u"Pictures"_qs)));
    dialog->selectFile(m_pictures.filePath(u"red.png"_qs));
    static_cast<QDialog *>(dialog)->accept();
    // A file outside the program's folder keeps its own path in the field.
    QVERIFY(field(u"编辑框29"_qs)->text().endsWith(u"/red.png"));
    QTRY_VERIFY(!m_card->window->findChild<QFileDialog *>());

    // A different row, 编辑框28, opens its dialog in the folder of the last choice, so that folder is
    // shared across rows.
    dialog = openPictureDialog(field(u"编辑框28"_qs));
    QVERIFY(dialog);
    QCOMPARE(QDir(dialog->directory()), QDir(m_pictures.path()));
    dialog->reject();
}

QTEST_MAIN(TestPictureInput)
#include "test_picture_input.moc"
