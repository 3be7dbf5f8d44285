#include "app/edit_history.h"

#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// A state of one number and the step that set it from one value to another.
EditStep setTo(int& state, int from, int to)
{
    EditStep s;
    s.what = QStringLiteral("%1 -> %2").arg(from).arg(to);
    s.atAfter = [&state, to] { return state == to; };
    s.atBefore = [&state, from] { return state == from; };
    s.undo = [&state, from] { state = from; };
    s.redo = [&state, to] { state = to; };
    return s;
}

}  // namespace

TEST(EditHistory, UndoAndRedoStepByStepAndANewEditDropsTheRedo)
{
    int state = 0;
    EditHistory h;
    EXPECT_EQ(h.nextUndo(), nullptr);
    for (int v : {1, 2, 3}) {
        h.push(setTo(state, state, v));
        state = v;
    }
    ASSERT_NE(h.nextUndo(), nullptr);
    EXPECT_EQ(h.nextUndo()->what, QStringLiteral("2 -> 3"));
    EXPECT_TRUE(h.undo());
    EXPECT_TRUE(h.undo());
    EXPECT_EQ(state, 1);
    EXPECT_EQ(h.nextRedo()->what, QStringLiteral("1 -> 2"));
    EXPECT_TRUE(h.redo());
    EXPECT_EQ(state, 2);
    // a new edit after undoing: 2 -> 3 can no longer be redone
    h.push(setTo(state, 2, 7));
    state = 7;
    EXPECT_EQ(h.nextRedo(), nullptr);
    EXPECT_TRUE(h.undo());
    EXPECT_TRUE(h.undo());
    EXPECT_TRUE(h.undo());
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(h.undo());
}

TEST(EditHistory, StepsWhoseStateMovedOnAreDroppedNotUndone)
{
    int state = 0;
    EditHistory h;
    h.push(setTo(state, 0, 1));
    state = 1;
    h.push(setTo(state, 1, 2));
    state = 2;
    // the state was replaced from elsewhere (the file processed again, the table rebuilt)
    state = 40;
    EXPECT_EQ(h.nextUndo(), nullptr);
    EXPECT_FALSE(h.undo());
    EXPECT_EQ(state, 40);
    // an undone step is redone only from the state its undo left
    h.push(setTo(state, 40, 41));
    state = 41;
    EXPECT_TRUE(h.undo());
    state = 5;
    EXPECT_FALSE(h.redo());
    EXPECT_EQ(state, 5);
}
