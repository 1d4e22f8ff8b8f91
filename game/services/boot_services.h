#pragma once
// The services of the first scene, for runs that open another scene directly (the desktop game
// started on a level, dovra-sim, tests): the splash's top-level objects tagged "Services" are
// created as the splash would create them, so the cloud start-up, the remote values and the ad
// manager are there when the level opens. The caller then runs the splash's time.
#include <string>
#include <vector>

namespace dovra {

class GameObject;
class Runtime;

inline constexpr const char* kFirstScenePath = "scenes/Splash.json";
inline constexpr double kSplashSeconds = 5.0;

// Creates the service objects; throws the content's error (a missing or malformed first scene,
// a bad object in it) with the file named.
std::vector<GameObject*> CreateBootServices(Runtime& rt);

}  // namespace dovra
