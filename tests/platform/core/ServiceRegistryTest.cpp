/*
 * Checks a registry that finds services by their type. It hands back the very object that was
 * added, so that object must stay alive while registered. Find gives null for a missing service,
 * where Get throws.
 */
#include "platform/core/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rubble {
namespace {

struct Physics {
  int steps = 0;
};
struct Audio {
  float volume = 1;
};

TEST(ServiceRegistryTest, FindsEachServiceByItsTypeUntilItIsRemoved) {
  ServiceRegistry services;
  Physics physics;
  Audio audio;
  EXPECT_EQ(services.Find<Physics>(), nullptr);
  EXPECT_THROW(services.Get<Physics>(), std::logic_error) << "a missing service is a wiring fault, not a null";

  services.Add(physics);
  services.Add(audio);
  EXPECT_EQ(&services.Get<Physics>(), &physics);
  EXPECT_EQ(&services.Get<Audio>(), &audio);

  // Same type but another address: Remove compares the instance as well as the type.
  Physics other;
  services.Remove(other);
  EXPECT_EQ(services.Find<Physics>(), &physics) << "removing a different instance keeps the registered one";
  services.Remove(physics);
  EXPECT_EQ(services.Find<Physics>(), nullptr);
  EXPECT_EQ(services.Find<Audio>(), &audio);
}

TEST(ServiceRegistryTest, TwoRegistriesKeepTheirOwnServicesOfTheSameType) {
  // Registered services belong to a registry object, not to the program.
  ServiceRegistry first, second;
  Physics a, b;
  first.Add(a);
  second.Add(b);
  EXPECT_EQ(&first.Get<Physics>(), &a);
  EXPECT_EQ(&second.Get<Physics>(), &b);
}

}  // namespace
}  // namespace rubble
