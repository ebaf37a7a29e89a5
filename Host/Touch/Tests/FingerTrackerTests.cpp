/*
 * Drives the tracker directly and through made-up SDL events, with views built on the stack and no
 * window. A recorder stands in as the responder and logs what it is handed, and the tests then
 * read the log by index, so the order of the calls in a test fixes the meaning of its numbers.
 * Covered are touch identity, the live set during nested deliveries, view coordinates, the SDL
 * mapping and views that take their own touches.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "Host/Touch/FingerTracker.h"
#include "Host/Touch/SdlTouchInput.h"
#include "Host/UI/View.h"

using namespace host;

namespace
{
// A snapshot of one callback. Phase and locations are copied out because the tracker goes on
// updating the same touch object, so reading them later through the pointer would give the newest
// values. The shared pointer also keeps a retired touch alive for as long as the log holds it.
struct Delivery
{
    char kind;
    std::shared_ptr<Touch> touch;
    int phase;
    Point at;
    Point previous;
    size_t all;
    bool batchInAll;
};

class Recorder : public TouchResponder
{
public:
    std::vector<Delivery> log;
    // Must return void, as a fatal gtest assertion leaves the function by a plain return. When the
    // batch is not exactly one touch, nothing is logged and touches[0] is not read.
    void Note(char kind, const TouchSet& touches, const TouchEvent& event)
    {
        ASSERT_EQ(1u, touches.size());
        log.push_back({kind, touches[0], touches[0]->GetPhase(), touches[0]->LocationInView(nullptr),
                       touches[0]->PreviousLocationInView(nullptr), event.allTouches.size(),
                       TouchSetContains(event.allTouches, touches[0].get())});
    }
    void TouchesBegan(const TouchSet& t, const TouchEvent& e) override { Note('b', t, e); }
    void TouchesMoved(const TouchSet& t, const TouchEvent& e) override { Note('m', t, e); }
    void TouchesEnded(const TouchSet& t, const TouchEvent& e) override { Note('e', t, e); }
    void TouchesCancelled(const TouchSet& t, const TouchEvent& e) override { Note('c', t, e); }
};
}

TEST(FingerTracker, EachFingerIsOneTouchObjectFromDownToUp)
{
    View view(MakeRect(0, 0, 320, 480));
    Recorder r;
    FingerTracker tracker;
    tracker.SetTarget(&r, &view);
    EXPECT_TRUE(tracker.Began(7, Point{10, 20}, 1.0));
    EXPECT_FALSE(tracker.Began(7, Point{0, 0}, 1.0));   // already down
    EXPECT_TRUE(tracker.Began(8, Point{30, 40}, 1.5));
    EXPECT_TRUE(tracker.Moved(7, Point{15, 25}, 2.0));
    EXPECT_TRUE(tracker.Stationary(8, 2.0));
    EXPECT_TRUE(tracker.Ended(7, Point{16, 26}, 3.0));
    EXPECT_FALSE(tracker.Moved(7, Point{0, 0}, 3.0));   // no longer down
    // Began 7, began 8, moved 7, stationary 8 and ended 7 make five; the two refused calls reach
    // no responder.
    ASSERT_EQ(5u, r.log.size());
    EXPECT_EQ(r.log[0].touch, r.log[2].touch);
    EXPECT_EQ(r.log[0].touch, r.log[4].touch);
    EXPECT_NE(r.log[0].touch, r.log[1].touch);
    EXPECT_EQ(kTouchPhaseMoved, r.log[2].phase);
    // The update shifts the old location into the previous one, so the move from 10 to 15 shows
    // both.
    EXPECT_EQ(10.0f, r.log[2].previous.x);
    EXPECT_EQ(15.0f, r.log[2].at.x);
    EXPECT_EQ('m', r.log[3].kind);
    EXPECT_EQ(kTouchPhaseStationary, r.log[3].phase);
    // Stationary brings no point, so the tracker passes the touch's current location again and
    // both locations become 30.
    EXPECT_EQ(30.0f, r.log[3].at.x);
    EXPECT_EQ(30.0f, r.log[3].previous.x);   // resting: no movement
    EXPECT_EQ('e', r.log[4].kind);
    // The set is filled before the ending finger is erased, so it still holds 7 and 8.
    EXPECT_EQ(2u, r.log[4].all);
    for (const Delivery& d : r.log)
        EXPECT_TRUE(d.batchInAll);
    EXPECT_EQ(3.0, r.log[4].touch->GetTimestamp());
    EXPECT_EQ(&view, r.log[4].touch->GetView());
    EXPECT_EQ(1.0f, r.log[4].touch->GetForce());
    EXPECT_EQ(kTouchTypeDirect, r.log[4].touch->GetType());
    // Finger 8 is the last one down, so this makes a single cancelled delivery.
    tracker.CancelAll(4.0);
    EXPECT_EQ('c', r.log.back().kind);
    EXPECT_EQ(0u, tracker.GetLiveCount());
}

// The tracker keeps its event between deliveries: the live set must still follow every begin
// and end, a delivery made from inside a responder must leave the outer event whole, and a
// retired touch must not be kept alive by the tracker.
TEST(FingerTracker, TheLiveSetFollowsBeginsAndEndsAlsoFromInsideAResponder)
{
    View view(MakeRect(0, 0, 320, 480));
    // A responder that calls back into the tracker while it is still being served, which puts the
    // tracker on its nested path with an event and batch local to that delivery.
    struct Reentrant : Recorder
    {
        FingerTracker* tracker = nullptr;
        std::vector<size_t> outerAfterInner;
        void TouchesMoved(const TouchSet& t, const TouchEvent& e) override
        {
            Note('m', t, e);
            // The x of 99 is a trigger one move in the test uses, so the other moves are just
            // recorded. The inner calls begin and end fingers and never move one, so this does not
            // recurse.
            if (t[0]->GetWindowLocation().x == 99.0f)
            {
                // The copy holds its own shared pointers, so it still shows the set as it was if
                // the inner calls were to alter the outer event.
                const TouchEvent before = e;
                tracker->Began(3, Point{1, 1}, e.timestamp);
                tracker->Ended(3, Point{1, 1}, e.timestamp);
                tracker->Ended(1, Point{2, 2}, e.timestamp);
                EXPECT_EQ(before.allTouches, e.allTouches) << "the outer event's set is untouched";
                outerAfterInner.push_back(e.allTouches.size());
            }
        }
    } r;
    FingerTracker tracker;
    r.tracker = &tracker;
    tracker.SetTarget(&r, &view);
    tracker.Began(1, Point{0, 0}, 1.0);
    tracker.Began(2, Point{0, 0}, 1.0);
    tracker.Moved(2, Point{5, 5}, 1.1);
    EXPECT_EQ(2u, r.log.back().all);
    tracker.Moved(2, Point{99, 5}, 1.2);   // the responder begins and ends 3, ends 1
    EXPECT_EQ((std::vector<size_t>{2}), r.outerAfterInner);
    // Two begins and two moves give entries 0 to 3. The inner calls follow as 4 (3 begins), 5 (3
    // ends) and 6 (1 ends), since the outer move is noted before they run.
    ASSERT_EQ(7u, r.log.size());
    EXPECT_EQ(3u, r.log[4].all) << "3 began beside 1 and 2";
    EXPECT_EQ(3u, r.log[5].all) << "3 ends as part of the set";
    EXPECT_EQ(2u, r.log[6].all) << "1 ends beside 2";
    // The inner end of 1 marked the live set as changed, so this delivery rebuilds the kept event
    // instead of reusing the set of two.
    tracker.Moved(2, Point{6, 6}, 1.3);
    EXPECT_EQ(1u, r.log.back().all) << "only 2 is left";
    EXPECT_TRUE(r.log.back().batchInAll);

    // A weak pointer watches the touch without owning it. The log has to be cleared here and again
    // after the end, because its entries own the touch as well and would hide whether the tracker
    // let go.
    std::weak_ptr<Touch> retired = r.log.back().touch;
    r.log.clear();
    tracker.Ended(2, Point{6, 6}, 1.4);
    EXPECT_EQ(1u, r.log.back().all);
    r.log.clear();
    EXPECT_TRUE(retired.expired()) << "the tracker holds no retired touch";
    // The kept set was emptied after the last end, so this begin checks that it is filled again.
    tracker.Began(4, Point{0, 0}, 1.5);
    EXPECT_EQ(1u, r.log.back().all);
}

TEST(FingerTracker, LocationsAreMeasuredInTheAskedView)
{
    View root(MakeRect(0, 0, 320, 480));
    View inner(MakeRect(20, 30, 100, 100));
    View deeper(MakeRect(5, 5, 10, 10));
    root.AddSubview(&inner);
    inner.AddSubview(&deeper);
    FingerTracker tracker;
    // Without a responder the finger is still registered and its touch made. The target's
    // responder is looked up at each delivery, so the one set below gets the move of a finger that
    // came down before it.
    tracker.SetTarget(nullptr, &inner);
    tracker.Began(1, Point{50, 60}, 0.0);
    Recorder r;
    tracker.SetTarget(&r, &inner);
    tracker.Moved(1, Point{51, 61}, 0.0);
    ASSERT_EQ(1u, r.log.size());
    const Touch& t = *r.log[0].touch;
    // Frame origins are subtracted up the superviews: 51 - 20 = 31 in inner, 51 - 0 = 51 in root
    // and 51 - 20 - 5 = 26 in deeper. For y, 61 - 30 - 5 = 26.
    EXPECT_EQ(31.0f, t.LocationInView(nullptr).x);   // its own view, inner
    EXPECT_EQ(51.0f, t.LocationInView(&root).x);
    EXPECT_EQ(26.0f, t.LocationInView(&deeper).x);
    EXPECT_EQ(26.0f, t.LocationInView(&deeper).y);
}

TEST(FingerTracker, TimestampsCountFromProcessStart)
{
    const double a = SecondsSinceProcessStart();
    // Two readings may be equal, as the clock promises not to run backwards but not to advance
    // between calls.
    const double b = SecondsSinceProcessStart();
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, b);
}

namespace
{
// Builds a finger event on one fixed touch device, so the same id in two calls means the same
// finger to the tracker.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL_Event is a union, so the values must go into the member the handler reads for that type:
// motion for a move, button for a press or release. The button argument is ignored for a move,
// where held buttons are given by state.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0, Uint32 state = 0)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
    }
    else
    {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
}

TEST(SdlTouchInput, FingersScaleToTheWindowAndTheMouseIsOneFinger)
{
    View view(MakeRect(0, 0, 200, 100));
    Recorder r;
    FingerTracker tracker;
    tracker.SetTarget(&r, &view);
    const Size window{200, 100};
    EXPECT_TRUE(HandleSdlTouchEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f), tracker, window, 1.0));
    EXPECT_TRUE(HandleSdlTouchEvent(Finger(SDL_FINGERMOTION, 5, 0.75f, 0.5f), tracker, window, 1.1));
    // Mouse events SDL makes from touches are not a second finger.
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 25, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), tracker, window, 1.1));
    EXPECT_EQ(1u, tracker.GetLiveCount());
    // Hovering is no touch; the right button is none either.
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEMOTION, 10, 10), tracker, window, 1.2));
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), tracker, window, 1.2));
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), tracker, window, 1.3));
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEMOTION, 12, 14, 0, 0, SDL_BUTTON_LMASK), tracker, window, 1.4));
    EXPECT_TRUE(HandleSdlTouchEvent(Mouse(SDL_MOUSEBUTTONUP, 13, 15), tracker, window, 1.5));
    EXPECT_TRUE(HandleSdlTouchEvent(Finger(SDL_FINGERUP, 5, 0.75f, 0.5f), tracker, window, 1.6));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(HandleSdlTouchEvent(other, tracker, window, 1.7));

    // Finger down, finger move, mouse down, mouse drag, mouse up, finger up. The synthesised
    // press, the hover, the right button and the key event add nothing.
    ASSERT_EQ(6u, r.log.size());
    EXPECT_EQ(100.0f, r.log[0].at.x);
    EXPECT_EQ(25.0f, r.log[0].at.y);
    EXPECT_EQ(150.0f, r.log[1].at.x);
    EXPECT_EQ('b', r.log[2].kind);
    EXPECT_EQ(10.0f, r.log[2].at.x);
    // The mouse comes down while finger 5 is still held, so both are in the set.
    EXPECT_EQ(2u, r.log[2].all);
    EXPECT_EQ(12.0f, r.log[3].at.x);
    EXPECT_EQ('e', r.log[4].kind);
    EXPECT_EQ(13.0f, r.log[4].at.x);
    EXPECT_EQ('e', r.log[5].kind);
    EXPECT_EQ(0u, tracker.GetLiveCount());
}

TEST(SdlTouchInput, LosingFocusCancelsLiveFingers)
{
    Recorder r;
    FingerTracker tracker;
    // A null view is enough here: no hit is found, so the responder gets the fingers, and window
    // points count from 0, 0.
    tracker.SetTarget(&r, nullptr);
    HandleSdlTouchEvent(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), tracker, Size{10, 10}, 0.0);
    HandleSdlTouchEvent(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), tracker, Size{10, 10}, 0.0);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(HandleSdlTouchEvent(focus, tracker, Size{10, 10}, 1.0));
    EXPECT_EQ(0u, tracker.GetLiveCount());
    // Two begins followed by two cancels, one for the finger and one for the mouse.
    ASSERT_EQ(4u, r.log.size());
    EXPECT_EQ('c', r.log[2].kind);
    EXPECT_EQ('c', r.log[3].kind);
}

// A finger coming down on a view that takes its own touches (or on one of its subviews) is that
// view's, landing in it; hidden views, views outside the target and everywhere else leave it to
// the target. A view that stops taking touches while a finger is down gets no more of that finger.
TEST(FingerTracker, AFingerOnATouchTakingViewIsThatViewsOwn)
{
    View root(MakeRect(0, 0, 320, 480));
    View bar(MakeRect(0, 400, 320, 80));
    View item(MakeRect(10, 10, 40, 40));
    View hidden(MakeRect(0, 0, 320, 100));
    root.AddSubview(&bar);
    bar.AddSubview(&item);
    // Added last and covering the top 100 points, this view would be hit first at 100, 50 if it
    // were not hidden.
    root.AddSubview(&hidden);
    hidden.SetHidden(true);
    Recorder game, taker, unseen;
    AddTouchTakingView(&bar, &taker);
    AddTouchTakingView(&hidden, &unseen);
    FingerTracker tracker;
    tracker.SetTarget(&game, &root);
    struct Case
    {
        Point at;
        Recorder* expected;
        const View* lands;
    };
    // Point 100, 450 is 100, 50 within the bar, beside the item, so the bar itself is hit. Point
    // 20, 420 is 20, 20 within the bar and hits the item, from which the search climbs to the bar.
    // Point 100, 50 lies under the hidden view, and 100, 399 is one point above the bar's top edge
    // at 400.
    const Case cases[] = {{{100, 450}, &taker, &bar}, {{20, 420}, &taker, &bar}, {{100, 50}, &game, &root}, {{100, 399}, &game, &root}};
    for (const Case& c : cases)
    {
        game.log.clear();
        taker.log.clear();
        tracker.Began(1, c.at, 1.0);
        tracker.Ended(1, c.at, 1.1);
        ASSERT_EQ(2u, c.expected->log.size()) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(c.lands, c.expected->log[0].touch->GetView());
        // With two entries in the expected log, a total of two proves the other responder got
        // none.
        EXPECT_EQ(2u, game.log.size() + taker.log.size());
    }
    EXPECT_TRUE(unseen.log.empty());

    taker.log.clear();
    game.log.clear();
    tracker.Began(2, Point{100, 450}, 2.0);
    // The finger keeps the taker it was given at its start. Once that is no longer registered,
    // move and end still update and retire the touch, but they go to nobody.
    RemoveTouchTakingView(&bar);
    tracker.Moved(2, Point{101, 450}, 2.1);
    tracker.Ended(2, Point{101, 450}, 2.2);
    EXPECT_EQ(1u, taker.log.size());
    EXPECT_TRUE(game.log.empty()) << "the finger stays off the target";
    // The list of touch-taking views outlives the test and holds plain pointers, so entries for
    // views and recorders on this stack must not stay behind.
    RemoveTouchTakingView(&hidden);
}
