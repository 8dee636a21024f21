// The images registry (512 buckets) and the operations the commands and the engine reset share.
#pragma once
#include "engine/core/id_registry.h"
#include "engine/image/image.h"

namespace ZYR {

cIDRegistry<cImage>& Images();
// Destroys the image registered under `id`; an absent ID is ignored.
void DeleteImageByID(int id);
// Destroys every registered image and empties the registry.
void DeleteAllRegisteredImages();
// Engine reset: every image destroyed, the default texture settings restored.
void ResetImages();

}  // namespace ZYR
