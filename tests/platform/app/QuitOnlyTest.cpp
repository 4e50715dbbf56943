/*
 * Gives an object QuitOnly and runs a frame, first with the app quittable and then not, and checks
 * that it goes inactive only in the second case.
 */
#include "platform/app/QuitOnly.h"

#include <gtest/gtest.h>

#include "platform/app/AppShell.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using QuitOnlyTest = EngineTest;

TEST_F(QuitOnlyTest, KeepsItsObjectOnlyWhereTheAppCanBeQuit) {
  for (const bool quittable : {true, false}) {
    engine.App().SetQuittable(quittable);
    // Both passes share one world, so the references must come from these calls; a lookup by name
    // could find the first pair.
    SceneObject& button = world.CreateObject("Exit");
    SceneObject& label = world.CreateObject("Label", &button);
    button.AddComponent<QuitOnly>();
    Frames(1);
    EXPECT_EQ(button.IsActiveSelf(), quittable);
    // Its children go with it, untouched themselves.
    EXPECT_EQ(label.IsActiveInHierarchy(), quittable);
    EXPECT_TRUE(label.IsActiveSelf());
  }
}

}  // namespace
}  // namespace rubble::test
