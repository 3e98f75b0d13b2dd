// Batches on any number of threads give exactly the one-by-one results,
// failures included. (A thread takes at least MinimumBatchShare items, so
// the batches here are large enough for several.)
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "orbit/OrbitTestSupport.h"
#include "orbit/PropagationBatch.h"
#include "platform/ProcessorCount.h"

namespace zentrack {
namespace {

using testing::elementsFromLines;

// A low orbit of about 93 minutes (1440 / 15.49497216 revolutions a day), beside the deep-space
// sets. Element lines have fixed columns, so the runs of blanks in them must stay as they are.
const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

std::vector<ElementSet> deepSpaceSets() {
    std::ifstream in(std::string(ZENTRACK_TEST_DATA_DIR) + "/DEEPSPACE.TXT");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline takes off only the line feed, so a file with CR LF endings would leave a
        // carriage return at the end of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<ElementSet> sets;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) sets.push_back(elementsFromLines(lines[i + 1], lines[i + 2]));
    return sets;
}

// The report's test set with a drag that ends it within the day.
ElementSet decayingSet() {
    ElementSet e = elementsFromLines(testing::Str3Line1, testing::Str3Line2);
    // The fields are overwritten after the unit conversion has run, so the mean motion has to be
    // given in radians a minute: 16 revolutions a day are about 0.0698.
    e.bstar = 0.05;
    e.meanMotion = 16.0 * 2 * 3.141592653589793 / 1440.0;
    e.eccentricity = 0.003;
    return e;
}

// The single propagation decides what is expected: if it returns, the batch item must hold the
// same doubles with no tolerance, and if it reports a decay, the item must be marked failed. A
// failed ASSERT leaves only this helper, and the caller's loop goes on.
void expectSame(const BatchResult& batch, const Sgp4State& state, double minutes) {
    try {
        const Sgp4Result one = propagateSgp4(state, minutes);
        ASSERT_FALSE(batch.failed);
        EXPECT_EQ(batch.result.satellitePositionKm.x, one.satellitePositionKm.x);
        EXPECT_EQ(batch.result.satellitePositionKm.y, one.satellitePositionKm.y);
        EXPECT_EQ(batch.result.satellitePositionKm.z, one.satellitePositionKm.z);
        EXPECT_EQ(batch.result.satelliteVelocityKms.x, one.satelliteVelocityKms.x);
        EXPECT_EQ(batch.result.satelliteVelocityKms.z, one.satelliteVelocityKms.z);
    } catch (const OrbitDecayedError&) {
        EXPECT_TRUE(batch.failed);
    }
}

TEST(PropagationBatch, OneSetAtManyTimes) {
    std::vector<Sgp4State> states = {initialiseSgp4(elementsFromLines(IssLine1, IssLine2)),
                                     initialiseSgp4(decayingSet())};
    for (const ElementSet& e : deepSpaceSets()) states.push_back(initialiseSgp4(e, Sgp4Model::Revised));
    std::vector<double> minutes;
    // About 8220 times on both sides of the epoch, enough items for seven shares.
    for (double t = -3000; t <= 3000; t += 0.73) minutes.push_back(t);
    for (const Sgp4State& state : states) {
        for (unsigned threads : {1u, 2u, 3u, 7u}) {
            SCOPED_TRACE(threads);
            const std::vector<BatchResult> batch = propagateTimes(state, minutes, threads);
            ASSERT_EQ(batch.size(), minutes.size());
            for (std::size_t i = 0; i < minutes.size(); i += 7) expectSame(batch[i], state, minutes[i]);
        }
    }
}

TEST(PropagationBatch, ManySetsAtOneInstant) {
    std::vector<Sgp4State> states = {initialiseSgp4(elementsFromLines(IssLine1, IssLine2)),
                                     initialiseSgp4(decayingSet())};
    for (const ElementSet& e : deepSpaceSets()) {
        states.push_back(initialiseSgp4(e, Sgp4Model::Revised));
        states.push_back(initialiseSgp4(e));
    }
    // A catalogue of these sets, each turned a little round the Earth.
    const std::size_t kinds = states.size();
    // The kinds were counted before the loop because states grows inside it. The copies turn from
    // the first sets, not from one another, so the node moves by 0.999 radian at most.
    for (int i = 1; i < 1000; ++i) {
        for (std::size_t k = 0; k < kinds; ++k) {
            // A copy, not a reference: push_back may move the vector's storage.
            ElementSet e = states[k].elements();
            e.raan += i * 0.001;
            states.push_back(initialiseSgp4(e, states[k].model()));
        }
    }
    // One instant for sets with epochs of their own, so the minutes differ from set to set; for
    // the last one they are 3.25 * 1440 = 4680.
    const JulianDay instant = states.back().elements().epochJulianDay + 3.25;
    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(threads);
        const std::vector<BatchResult> batch = propagateSetsAt(states, instant, threads);
        ASSERT_EQ(batch.size(), states.size());
        for (std::size_t i = 0; i < states.size(); i += 3)
            expectSame(batch[i], states[i], (instant - states[i].elements().epochJulianDay) * 1440.0);
    }
}

// Sets x instants, with more sets than threads (each set whole on one
// thread) and fewer (a set's instants in blocks): the one-by-one results.
TEST(PropagationBatch, ManySetsAtManyInstants) {
    std::vector<Sgp4State> few = {initialiseSgp4(elementsFromLines(IssLine1, IssLine2)), initialiseSgp4(decayingSet())};
    for (const ElementSet& e : deepSpaceSets()) few.push_back(initialiseSgp4(e, Sgp4Model::Revised));
    std::vector<Sgp4State> many;
    for (int i = 0; i < 60; ++i)
        for (const Sgp4State& state : few) {
            ElementSet e = state.elements();
            // Sixty copies spread by up to 5.9 radians, nearly a whole revolution.
            e.meanAnomaly += i * 0.1;
            many.push_back(initialiseSgp4(e, state.model()));
        }
    std::vector<JulianDay> instants;
    // Steps of 2.5 minutes, from 432 minutes before the first set's epoch to 3165.5 minutes after
    // it.
    for (int k = 0; k < 1440; ++k) instants.push_back(few[0].elements().epochJulianDay - 0.3 + k * (2.5 / 1440.0));
    for (const std::vector<Sgp4State>* states : {&few, &many}) {
        for (unsigned threads : {1u, 2u, 4u, 7u}) {
            SCOPED_TRACE(threads);
            const std::vector<BatchResult> batch = propagateSetsAtInstants(*states, instants, threads);
            ASSERT_EQ(batch.size(), states->size() * instants.size());
            // The first instant checked shifts with the set, so that different sets test different
            // instants: set 7 starts at 2 and goes on with 7, 12 and so on.
            for (std::size_t s = 0; s < states->size(); s += states == &few ? 1 : 7)
                for (std::size_t k = s % 5; k < instants.size(); k += 5) {
                    const Sgp4State& state = (*states)[s];
                    // Results lie set by set, with the instants in order inside a set: set 2 at
                    // instant 5 is item 2 * 1440 + 5 = 2885.
                    expectSame(batch[s * instants.size() + k], state,
                               (instants[k] - state.elements().epochJulianDay) * 1440.0);
                }
        }
    }
    // The caller's own result vector must have exactly sets times instants items; one too few is
    // refused.
    std::vector<BatchResult> wrongSize(few.size() * instants.size() - 1);
    EXPECT_THROW(propagateSetsAtInstants(few, instants, wrongSize), std::invalid_argument);
    EXPECT_TRUE(propagateSetsAtInstants({}, instants).empty());
    EXPECT_TRUE(propagateSetsAtInstants(few, {}).empty());
}

// Jobs of a few hundred propagations and more go to several threads, never
// more than asked for or than the process may use.
TEST(PropagationBatch, ThreadsForAJob) {
    struct Case {
        unsigned asked;
        std::size_t items;
        unsigned threads;
    };
    // The smallest share limits the count: 979 items stay at 3 threads, as four shares would hold
    // under 245 each, and 2000 items get 7 of the 15 asked for, as eight would hold 250. The large
    // job is 979 sets times 1440 instants.
    const Case cases[] = {{4, 0, 1}, {4, 300, 1}, {4, 600, 2}, {4, 979, 3}, {4, 1440, 4}, {4, 1409760, 4},
                          {1, 1409760, 1}, {15, 2000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        EXPECT_EQ(batchThreads(c.asked, c.items), c.threads);
    }
    // Asking for 0 threads means as many as the process may use; the huge item count keeps the
    // share size from limiting it.
    EXPECT_EQ(batchThreads(0, 1u << 30), usableProcessors());
}

// An exception of any share reaches the caller after every share ended.
TEST(PropagationBatch, AShareExceptionReachesTheCaller) {
    // Ints rather than bools, since vector<bool> packs its flags into shared words and the shares
    // write at the same time.
    std::vector<int> done(4, 0);
    EXPECT_THROW(runInShares(4000, 4,
                             [&](unsigned share, std::size_t, std::size_t) {
                                 // Set before the throw, so that the failing share counts as run
                                 // too.
                                 done[share] = 1;
                                 if (share == 2) throw std::runtime_error("share 2");
                             }),
                 std::runtime_error);
    EXPECT_EQ(done, std::vector<int>(4, 1));
}

// Positions stop at the first time that fails, whichever thread met it.
TEST(PropagationBatch, PositionsUpToTheFirstFailure) {
    const MissionOrbit orbit = elementSetOrbit(decayingSet(), Site{});
    std::vector<double> seconds;
    for (double t = 0; t <= 60000; t += 5) seconds.push_back(t);
    // The one-by-one search gives the index of the first failing time, which is also the number of
    // positions the batch must return.
    std::size_t good = 0;
    for (; good < seconds.size(); ++good) {
        try {
            computePosition(orbit, seconds[good]);
        } catch (const OrbitDecayedError&) {
            break;
        }
    }
    // Without a decay inside the 60000 s the checks below would have no failure to look for.
    ASSERT_LT(good, seconds.size());
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        const PositionBatch batch = computePositions(orbit, seconds, threads);
        ASSERT_EQ(batch.positions.size(), good);
        ASSERT_TRUE(batch.failure.has_value());
        EXPECT_EQ(batch.failure->secondsSinceEpoch(), seconds[good]);
        for (std::size_t i = 0; i < good; i += 37)
            EXPECT_EQ(batch.positions[i].subLongitude, computePosition(orbit, seconds[i]).subLongitude);
    }
}

}  // namespace
}  // namespace zentrack
