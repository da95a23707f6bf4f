// The example sequence of the feed note's section 10: nine messages as one unbroken byte string.
#pragma once

#include <array>
#include <string_view>

namespace korvel::test {

// Each element is one complete JSON object whose "Data" field is itself JSON carried as a string,
// so its inner quotes are escaped; the raw strings with the "feed" delimiter keep those
// backslashes literal. The order is a goal stat, an assist stat, GoalScored, a state update,
// replay start, replay will-end, a second GoalScored during the replay with an empty scorer and
// zero speed and time, replay end, and countdown. The name "Marlin {2}" places braces inside a
// quoted string, and the assister appears only in the first GoalScored.
inline constexpr std::array<std::string_view, 9> kExampleSequence{
    R"feed({"Event":"StatfeedEvent","Data":"{\"MatchGuid\":\"GUID\",\"EventName\":\"Goal\",\"Type\":\"Goal\",\"MainTarget\":{\"Name\":\"Kestrel\",\"Shortcut\":2,\"TeamNum\":1}}"})feed",
    R"feed({"Event":"StatfeedEvent","Data":"{\"MatchGuid\":\"GUID\",\"EventName\":\"Assist\",\"Type\":\"Assist\",\"MainTarget\":{\"Name\":\"Marlin {2}\",\"Shortcut\":3,\"TeamNum\":1}}"})feed",
    R"feed({"Event":"GoalScored","Data":"{\"MatchGuid\":\"GUID\",\"GoalSpeed\":71.5,\"GoalTime\":42,\"ImpactLocation\":{\"X\":-310.2,\"Y\":-5180.4,\"Z\":211.9},\"Scorer\":{\"Name\":\"Kestrel\",\"Shortcut\":2,\"TeamNum\":1},\"Assister\":{\"Name\":\"Marlin {2}\",\"Shortcut\":3,\"TeamNum\":1},\"BallLastTouch\":{\"Player\":{\"Name\":\"Kestrel\",\"Shortcut\":2,\"TeamNum\":1},\"Speed\":74.0}}"})feed",
    R"feed({"Event":"UpdateState","Data":"{\"MatchGuid\":\"GUID\",\"Players\":[{\"Name\":\"Kestrel\",\"PrimaryId\":\"PlatformX|5550001|0\",\"Shortcut\":2,\"TeamNum\":1,\"Score\":120,\"Goals\":1,\"Shots\":1,\"Assists\":0,\"Saves\":0,\"Touches\":6,\"CarTouches\":2,\"Demos\":0,\"Loadout\":[\"None\",\"None\"],\"bHasCar\":true,\"Speed\":44.1,\"Boost\":12,\"bOnGround\":true}],\"Game\":{\"Teams\":[{\"Name\":\"Blue\",\"TeamNum\":0,\"Score\":0,\"ColorPrimary\":\"1873FF\",\"ColorSecondary\":\"E5E5E5\"},{\"Name\":\"Orange\",\"TeamNum\":1,\"Score\":1,\"ColorPrimary\":\"C26418\",\"ColorSecondary\":\"E5E5E5\"}],\"PlaylistId\":11,\"TimeSeconds\":251,\"bOvertime\":false,\"Ball\":{\"Speed\":71.5,\"TeamNum\":1},\"bReplay\":false,\"bHasWinner\":false,\"Winner\":\"\",\"Arena\":\"Park_Day_P\",\"bHasTarget\":true,\"Target\":{\"Name\":\"Kestrel\",\"Shortcut\":2,\"TeamNum\":1}}}"})feed",
    R"feed({"Event":"GoalReplayStart","Data":"{\"MatchGuid\":\"GUID\"}"})feed",
    R"feed({"Event":"GoalReplayWillEnd","Data":"{\"MatchGuid\":\"GUID\"}"})feed",
    R"feed({"Event":"GoalScored","Data":"{\"MatchGuid\":\"GUID\",\"GoalSpeed\":0,\"GoalTime\":0,\"ImpactLocation\":{\"X\":-305.0,\"Y\":-5190.7,\"Z\":205.3},\"Scorer\":{\"Name\":\"\",\"Shortcut\":0,\"TeamNum\":0},\"BallLastTouch\":{\"Player\":{\"Name\":\"Kestrel\",\"Shortcut\":2,\"TeamNum\":1},\"Speed\":74.0}}"})feed",
    R"feed({"Event":"GoalReplayEnd","Data":"{\"MatchGuid\":\"GUID\"}"})feed",
    R"feed({"Event":"CountdownBegin","Data":"{\"MatchGuid\":\"GUID\"}"})feed",
};

}  // namespace korvel::test
