/*
 * Shows a level's two tutorial hints, each only if assigned, and describes the pair to the record
 * codec.
 */
#include "game/level/tutorial.h"

#include "engine/scene/game_object.h"

namespace dovra {

void Tutorial::Active() const {
  if (tutorial1) tutorial1->SetActive(true);
  if (tutorial2) tutorial2->SetActive(true);
}

void Tutorial::Reflect(RecordBuilder<Tutorial>& b) {
  b.Field("tutorial1", &Tutorial::tutorial1).Field("tutorial2", &Tutorial::tutorial2);
}

}  // namespace dovra
