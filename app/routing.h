#pragma once

// Every change of scene goes through here: the one place that knows all scene classes. Each function
// creates the target scene afresh and hands it to the director.

/// The first scene: the loading screen.
void RunFirstScene();

/// The loading screen's route by LEVEL_NO (0 title, 1 level selection, 2..5 X-ray room, 6 level 6),
/// replacing with a 0.5 s fade; any other value changes nothing. Where the target's pictures and sounds
/// come late (eng::assets packs), the loading screen stays until they are in place.
void RouteFromLoading();
/// The X-ray room's route by LEVEL_NO (0 level selection, 1..6 the level), replacing at once; any other
/// value changes nothing. Waits, as the loading screen's route does, for the level's packs.
void RouteFromXray();
/// A level was chosen: its pictures and sounds start coming (during the lift ride and the X-ray room).
void PrepareLevel(int level);

void ReplaceWithTitle(double fade);
void ReplaceWithLevelSelection(double fade);
void PushLevelSelection(double fade);
void ReplaceWithXray(double fade);
void ReplaceWithLoading(double fade);
/// The ad prompt over the running level, without a transition. cutEffect: the effect the level paused for
/// it, resumed when the prompt returns to the level and stopped when it leaves.
void PushAdPopup(int cutEffect);
/// Back to the scene beneath.
void PopScene();
void EndGame();
