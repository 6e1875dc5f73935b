// Engine wrappers: trace flags, the null entity of the searches, the owner
// of entity variables and its messages, placement through it.
#include <string>

#include <gtest/gtest.h>

#include "support/fake_engine.h"
#include "util/util.h"

namespace {

// Checks the thin layer between bot code and the engine by calling each wrapper and then reading
// what the fake engine recorded: traces, alerts, size and origin calls. Other tests place entities
// or contents in the fake world first and compare the wrapper's answer. The tests on entity
// variables break the link from the variables to their entity on purpose, since that is what sends
// the wrapper to the engine for the owner.
class EngineWrapperTest : public FakeEngineTest {};

TEST_F(EngineWrapperTest, TraceFlagsFromTheTwoChoices)
{
    // The two choices are separate bits, 1 for monsters and 256 for glass, so both together give
    // 257.
    const struct {
        bool ignore_monsters;
        bool ignore_glass;
        int flags;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 256}, {true, true, 257}};
    edict_t *skip = FakePlayer(1, "skip");
    for (const auto &c : cases) {
        fake.traces.clear();
        TraceResult tr;
        UTIL_Trace(Vector(1, 2, 3), Vector(4, 5, 6), c.ignore_monsters, c.ignore_glass, skip, &tr);
        ASSERT_EQ(fake.traces.size(), 1u);
        EXPECT_EQ(fake.traces[0].flags, c.flags);
        EXPECT_EQ(fake.traces[0].skip, skip);
        EXPECT_EQ(fake.traces[0].start, Vector(1, 2, 3));
        EXPECT_EQ(tr.vecEndPos, Vector(4, 5, 6));
    }
    // The shorter overload has no glass choice: ignoring monsters gives 1, without the 256 bit.
    fake.traces.clear();
    TraceResult tr;
    UTIL_Trace(Vector(), Vector(1, 0, 0), true, skip, &tr);
    EXPECT_EQ(fake.traces.at(0).flags, 1);
}

TEST_F(EngineWrapperTest, SearchesAnswerNoneInsteadOfTheWorld)
{
    // The spawn order matters: a search goes on after the entity it is given, so from a it finds
    // far_item before b, although b is nearer.
    edict_t *a = FakeSpawnEntity("weapon_shotgun", Vector(10, 0, 0));
    edict_t *far_item = FakeSpawnEntity("weapon_shotgun", Vector(1000, 0, 0));
    edict_t *b = FakeSpawnEntity("weapon_shotgun", Vector(20, 0, 0));
    b->v.targetname = FakeString("door1");

    EXPECT_EQ(UTIL_FindByClassname(nullptr, "weapon_shotgun"), a);
    EXPECT_EQ(UTIL_FindByClassname(a, "weapon_shotgun"), far_item);
    EXPECT_EQ(UTIL_FindByClassname(b, "weapon_shotgun"), nullptr);
    EXPECT_EQ(UTIL_FindByClassname(nullptr, "weapon_crowbar"), nullptr);
    EXPECT_EQ(UTIL_FindByTargetname(nullptr, "door1"), b);

    EXPECT_EQ(UTIL_FindInSphere(nullptr, Vector(0, 0, 0), 50.0f), a);
    // far_item comes next after a but lies 1000 units out, so the 50-unit sphere passes over it
    // and answers b.
    EXPECT_EQ(UTIL_FindInSphere(a, Vector(0, 0, 0), 50.0f), b);
    EXPECT_EQ(UTIL_FindInSphere(b, Vector(0, 0, 0), 50.0f), nullptr);
}

TEST_F(EngineWrapperTest, AnglesAndAxes)
{
    // Pitch is positive upwards and kept in 0..360, so 30 degrees down reads 330, not -30.
    EXPECT_EQ(UTIL_AnglesOf(Vector(0, 0, 1)), Vector(90, 0, 0));
    Vector down30 = UTIL_AnglesOf(Vector(0.866025f, 0, -0.5f));
    EXPECT_NEAR(down30.x, 330.0f, 1e-3);
    // The axes are left in gpGlobals. Yaw 90 faces +y, which puts right on +x.
    UTIL_MakeAxes(Vector(0, 90, 0));
    EXPECT_NEAR(gpGlobals->v_forward.y, 1.0f, 1e-6);
    EXPECT_NEAR(gpGlobals->v_right.x, 1.0f, 1e-6);
    EXPECT_NEAR(gpGlobals->v_up.z, 1.0f, 1e-6);
}

TEST_F(EngineWrapperTest, ContentsOfAPoint)
{
    fake.contents.push_back({Vector(0, 0, 0), Vector(10, 10, 10), CONTENTS_LAVA});
    EXPECT_EQ(UTIL_Contents(Vector(5, 5, 5)), CONTENTS_LAVA);
    EXPECT_EQ(UTIL_Contents(Vector(50, 5, 5)), CONTENTS_EMPTY);
}

TEST_F(EngineWrapperTest, EntityOfVarsPrefersTheRecordAndAsksTheEngineOtherwise)
{
    edict_t *e = FakeSpawnEntity("func_wall");
    EXPECT_EQ(UTIL_EntityOfVars(&e->v), e);
    EXPECT_TRUE(fake.alerts.empty());

    // Without the back pointer the engine has to find the owner. The answer is stored in the
    // variables again, and one console message tells of the lookup.
    e->v.pContainingEntity = nullptr;
    EXPECT_EQ(UTIL_EntityOfVars(&e->v), e);
    EXPECT_EQ(e->v.pContainingEntity, e);
    ASSERT_EQ(fake.alerts.size(), 1u);
    EXPECT_EQ(fake.alerts[0].level, at_console);
    EXPECT_EQ(fake.alerts[0].text, "entvars_t pContainingEntity is NULL, calling into engine\n");
}

TEST_F(EngineWrapperTest, EntityOfVarsUnknownToTheEngine)
{
    // These variables belong to no entity, so the lookup fails too and a second message follows
    // the first.
    entvars_t stray{};
    EXPECT_EQ(UTIL_EntityOfVars(&stray), nullptr);
    ASSERT_EQ(fake.alerts.size(), 2u);
    EXPECT_EQ(fake.alerts[0].text, "entvars_t pContainingEntity is NULL, calling into engine\n");
    EXPECT_EQ(fake.alerts[1].level, at_console);
    EXPECT_EQ(fake.alerts[1].text, "DAMN!  Even the engine couldn't FindEntityByVars!\n");
    EXPECT_EQ(UTIL_EntityOfVars(nullptr), nullptr);
}

TEST_F(EngineWrapperTest, BoundsAndPlacementGoToTheOwnerOfTheVariables)
{
    edict_t *e = FakeSpawnEntity("func_wall");
    // With the pointer cleared, the wrappers must find the owner themselves before they can call
    // the engine.
    e->v.pContainingEntity = nullptr;
    UTIL_SetBounds(&e->v, Vector(-1, -2, -3), Vector(1, 2, 3));
    UTIL_PlaceAt(&e->v, Vector(7, 8, 9));
    ASSERT_EQ(fake.size_calls.size(), 1u);
    EXPECT_EQ(fake.size_calls[0].entity, e);
    EXPECT_EQ(fake.size_calls[0].maxs, Vector(1, 2, 3));
    ASSERT_EQ(fake.origin_calls.size(), 1u);
    EXPECT_EQ(fake.origin_calls[0].first, e);
    EXPECT_EQ(fake.origin_calls[0].second, Vector(7, 8, 9));

    // Variables no entity owns: the engine is not handed a null entity.
    entvars_t stray{};
    UTIL_SetBounds(&stray, Vector(), Vector());
    UTIL_PlaceAt(&stray, Vector());
    EXPECT_EQ(fake.size_calls.size(), 1u);
    EXPECT_EQ(fake.origin_calls.size(), 1u);
}

}  // namespace
