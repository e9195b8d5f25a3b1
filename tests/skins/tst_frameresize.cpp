// Resizing a skinned window by its edges and its size grip, within the window's limits.
#include "app/Main.h"
#include "settings/OPerateRegistry.h"
#include "tests/settings/TestHome.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/skin/ResizeGeometry.h"
#include "ui/skin/ResizeHandle.h"
#include "ui/skin/SkinForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Presses the left button on a handle, moves the pointer by `by` and lets go, as a user
// dragging it does.
void drag(QWidget* handle, QPoint by)
{
    // The target is fixed in global coordinates and mapped back at each event. This makes move and
    // release land on the same screen point even after the press has started moving the handle.
    const QPoint from = handle->rect().center();
    const QPoint target = handle->mapToGlobal(from) + by; // the handle moves along on the way
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, handle->mapFromGlobal(target));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(target));
}

// The resize handle at a point of a window, if one is there.
ResizeHandle* handleAt(QWidget& window, QPoint point)
{
    // childAt gives the deepest child under the point; qobject_cast turns a null or non-handle
    // result into nullptr.
    return qobject_cast<ResizeHandle*>(window.childAt(point));
}

} // namespace

class TestFrameResize : public QObject
{
    Q_OBJECT

    TestHome home;

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    void init() { QFile::remove(registryFileName()); }

    void geometryFollowsTheDraggedEdges_data()
    {
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QRect>("expected");
        // From 100,100 289x364, between 130x50 and 800x570.
        QTest::newRow("right, wider")
            << Qt::Edges(Qt::RightEdge) << QPoint(11, 40) << QRect(100, 100, 300, 364);
        QTest::newRow("right, past the greatest")
            << Qt::Edges(Qt::RightEdge) << QPoint(900, 0) << QRect(100, 100, 800, 364);
        QTest::newRow("bottom, past the least")
            << Qt::Edges(Qt::BottomEdge) << QPoint(0, -400) << QRect(100, 100, 289, 50);
        // Dragging the left edge 9 to the right moves x from 100 to 109, and the width goes from
        // 289 to 280, so the right side stays at 389.
        QTest::newRow("left, narrower: the right side stays")
            << Qt::Edges(Qt::LeftEdge) << QPoint(9, 0) << QRect(109, 100, 280, 364);
        // The width would fall to 289 - 500, so it is clamped to 130, and x becomes 389 - 130 =
        // 259 to keep the right side in place.
        QTest::newRow("left, past the least: stops with the right side in place")
            << Qt::Edges(Qt::LeftEdge) << QPoint(500, 0) << QRect(259, 100, 130, 364);
        // Both sizes are clamped to 800x570 while the bottom-right corner stays at 389,464: x =
        // 389 - 800 = -411 and y = 464 - 570 = -106.
        QTest::newRow("top-left, past the greatest")
            << (Qt::TopEdge | Qt::LeftEdge) << QPoint(-900, -900) << QRect(-411, -106, 800, 570);
        // The width, 289 - 200 = 89, is clamped up to 130, while the height grows freely to 364 +
        // 30 = 394.
        QTest::newRow("bottom-right, both ways")
            << (Qt::BottomEdge | Qt::RightEdge) << QPoint(-200, 30) << QRect(100, 100, 130, 394);
        // With no edge the movement is ignored and the rectangle comes back unchanged.
        QTest::newRow("no edge") << Qt::Edges() << QPoint(50, 50) << QRect(100, 100, 289, 364);
    }

    // resizedGeometry is checked on its own, with no window, so the edge arithmetic and clamping
    // are tested apart from mouse handling.
    void geometryFollowsTheDraggedEdges()
    {
        QFETCH(Qt::Edges, edges);
        QFETCH(QPoint, by);
        QFETCH(QRect, expected);
        QCOMPARE(
            resizedGeometry(QRect(100, 100, 289, 364), edges, by, QSize(130, 50), QSize(800, 570)),
            expected);
    }

    void gripClampsAtTheLimits_data()
    {
        QTest::addColumn<QString>("skinCommand"); // empty: the skin the window starts with
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wider and taller") << QString() << QPoint(11, 6) << QSize(300, 370);
        QTest::newRow("past the greatest") << QString() << QPoint(900, 900) << QSize(800, 570);
        QTest::newRow("past the least") << QString() << QPoint(-900, -900) << QSize(130, 50);
        // Under 蓝玻璃 the narrowest width is 270 instead of 130.
        QTest::newRow("蓝玻璃, past the least")
            << "BlueGlass1" << QPoint(-900, -900) << QSize(270, 50);
        QTest::newRow("蓝玻璃 then Mac 风格, past the least")
            << "Mac1" << QPoint(-900, -900) << QSize(130, 50);
    }

    void gripClampsAtTheLimits()
    {
        QFETCH(QString, skinCommand);
        QFETCH(QPoint, by);
        QFETCH(QSize, expected);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // For the Mac1 row, BlueGlass1 runs first. This shows that the narrower limit of 130 comes
        // back after a style with a wider one.
        if (skinCommand == QLatin1String("Mac1"))
            w.findChild<QAction*>(QStringLiteral("BlueGlass1"))->trigger();
        if (!skinCommand.isEmpty())
            w.findChild<QAction*>(skinCommand)->trigger();
        // Dragging the bottom-right grip must leave the top-left corner where it was.
        const QPoint topLeft = w.pos();

        // Six pixels in from the bottom-right corner is where the size grip sits.
        ResizeHandle* grip = handleAt(w, QPoint(w.width() - 6, w.height() - 6));
        QVERIFY(grip);
        QCOMPARE(grip->objectName(), QStringLiteral("sizeGrip"));
        QCOMPARE(grip->cursor().shape(), Qt::SizeFDiagCursor);
        drag(grip, by);
        QCOMPARE(w.size(), expected);
        QCOMPARE(w.pos(), topLeft);
        QCOMPARE(w.sFrmMain->size(), expected);
        // The stop button keeps its geometry inside the window whatever size the grip gives it.
        QCOMPARE(w.sBtnStop->geometry(), QRect(216, 304, 57, 23));
        QCOMPARE(handleAt(w, QPoint(w.width() - 6, w.height() - 6)), grip); // went along
    }

    void edgesResizeWithTheirCursors_data()
    {
        QTest::addColumn<QPoint>("at"); // on the window of 289x364
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QMargins>("grown"); // how far each side moved out
        // Dragging 20 to the left moves the left side out by 20. The 5 pixels down are ignored
        // because this handle resizes only horizontally.
        QTest::newRow("left") << QPoint(1, 200) << Qt::SizeHorCursor << QPoint(-20, 5)
                              << QMargins(20, 0, 0, 0);
        // The right edge at x 287 is still a handle at the height of the menu bar. Moving 20 left
        // pulls the right side in, so its margin is -20.
        QTest::newRow("right, on the menu bar")
            << QPoint(287, 32) << Qt::SizeHorCursor << QPoint(-20, 5) << QMargins(0, 0, -20, 0);
        // The top edge is a handle even over the title bar. Dragging down 30 moves the top inward,
        // so its margin is -30.
        QTest::newRow("top, on the title bar")
            << QPoint(150, 1) << Qt::SizeVerCursor << QPoint(5, 30) << QMargins(0, -30, 0, 0);
        QTest::newRow("bottom") << QPoint(40, 362) << Qt::SizeVerCursor << QPoint(5, 30)
                                << QMargins(0, 0, 0, 30);
        QTest::newRow("top-left") << QPoint(2, 2) << Qt::SizeFDiagCursor << QPoint(-10, -10)
                                  << QMargins(10, 10, 0, 0);
        // Moving 10,10 from the top-right corner pulls the top in by 10 and pushes the right side
        // out by 10.
        QTest::newRow("top-right")
            << QPoint(286, 2) << Qt::SizeBDiagCursor << QPoint(10, 10) << QMargins(0, -10, 10, 0);
        QTest::newRow("bottom-left")
            << QPoint(2, 361) << Qt::SizeBDiagCursor << QPoint(10, 10) << QMargins(-10, 0, 0, 10);
    }

    void edgesResizeWithTheirCursors()
    {
        QFETCH(QPoint, at);
        QFETCH(Qt::CursorShape, cursor);
        QFETCH(QPoint, by);
        QFETCH(QMargins, grown);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The starting geometry is compared with marginsAdded after the drag. A positive margin
        // means that side moved outward and a negative one means it moved inward.
        const QRect before = w.geometry();
        ResizeHandle* handle = handleAt(w, at);
        QVERIFY(handle);
        QCOMPARE(handle->cursor().shape(), cursor);
        drag(handle, by);
        QCOMPARE(w.geometry(), before.marginsAdded(grown));
        // The record button's place relative to the window stays the same whichever side is
        // dragged.
        QCOMPARE(w.sBtnRecord->geometry(), QRect(16, 304, 57, 23));
    }

    // The centres of the stop button, the path field and the frame's close button must have no
    // resize handle over them, so clicks there reach the controls.
    void controlsAwayFromTheEdgesStayReachable()
    {
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QWidget* c : {static_cast<QWidget*>(w.sBtnStop), static_cast<QWidget*>(w.sEdtPath),
                           w.sFrmMain->findChild<QWidget*>(QStringLiteral("closeButton"))}) {
            const QPoint centre = c->mapTo(&w, c->rect().center());
            QVERIFY2(!handleAt(w, centre), qPrintable(c->objectName()));
        }
    }

    // The about dialog stays fixed at 340x251 even under the style whose main window may not be
    // narrower than 270. Its bottom-right, left and bottom points have no resize handle.
    void aboutWindowKeepsItsSize()
    {
        SetSkinStyle(4); // 蓝玻璃: the narrowest main window is 270 wide
        TFrmAbout about;
        about.showAbout();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.minimumSize(), QSize(340, 251));
        QCOMPARE(about.maximumSize(), QSize(340, 251));
        for (const QPoint at : {QPoint(334, 245), QPoint(1, 120), QPoint(170, 250)})
            QVERIFY(!handleAt(about, at));
        // The corner inside the dialog keeps the plain arrow cursor, so no resize cursor is
        // offered there.
        QVERIFY(about.childAt(QPoint(334, 245))->cursor().shape() == Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestFrameResize)
#include "tst_frameresize.moc"
