#pragma once
// Small helpers the panels share: reaching the scene's services and sending the host messages
// that several screens send alike.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine
class AdData;

namespace panel {

// Shows or hides a scene object, or the object of a component; nothing for a null reference.
void SetShown(engine::SceneObject* o, bool shown);
void SetShown(engine::Component* c, bool shown);
// The tunable parameters of the running scene (built-in values when there is no bridge).
const AdData& Params();
void SendEvent(const std::string& name);
// Calls the interstitial hook of the ad bridge, which shows nothing.
void ShowNgs(bool isForce);
// The leaderboard sequence of the result and settings screens: sign in when not signed in,
// upload the larger of the record and the running game's score, show the leaderboard.
void OpenLeaderboard();
// Uploads a score to the platform's leaderboard.
void UploadScore(int64_t score);
// The larger of the stored best score and the score of the game in the game screen.
int64_t BestOrCurrentScore();
// Back-key subscription of a panel.
void SubscribeBackKey(engine::Component* panel, std::function<void()> handler);
void UnsubscribeBackKey(engine::Component* panel);

}  // namespace panel
