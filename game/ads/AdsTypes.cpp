/*
 * Makes AdsMain available to scene files under its class name.
 */
#include "game/ads/AdsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ads/AdsMain.h"

void RegisterAdsTypes(engine::TypeRegistry& registry) { registry.Register<AdsMain>("AdsMain"); }
