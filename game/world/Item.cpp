/*
 * Moves one item between the loose world, the player's hand and a stash. Pickup and PutInStash
 * both go through Place, which freezes the rigid body and hangs the item under its new parent;
 * Drop reverses this by detaching the item and letting physics take over again. The hand pose is
 * reached by two tweens, kept in members so that Drop can stop them.
 */
#include "game/world/Item.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/player/Layers.h"

void Item::Reflect(engine::TypeBuilder<Item>& t) {
    t.Field("_itemID", &Item::_itemID);
    t.Field("_itemLabel", &Item::_itemLabel);
    t.Field("_itemLabelLocalizedString", &Item::_itemLabelLocalizedString);
    t.Field("_handPositionOffset", &Item::_handPositionOffset);
    t.Field("_handRotationOffset", &Item::_handRotationOffset);
    t.Field("_models", &Item::_models);
    t.Field("_stashType", &Item::_stashType);
    t.Field("_placementPositionOffset", &Item::_placementPositionOffset);
    t.Field("_placementRotationOffset", &Item::_placementRotationOffset);
    t.Method("Interact", &Item::Interact);
    t.Method("BackToDropPosition", &Item::BackToDropPosition);
}

// A missing body is only logged: Place and Drop check for null, so such an item can still be
// carried but gets no push when dropped.
void Item::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (!_rigidbody) engine::Log::Error("Item on '" + Owner().Path() + "' has no Rigidbody");
}

// A language change reaches the label the next time the item is enabled.
void Item::OnEnable() { _itemLabel = GameServices::Translate(*this, _itemLabelLocalizedString); }

void Item::Pickup(engine::SceneTransform& handTarget) {
    Place(handTarget, _handPositionOffset, _handRotationOffset, true);
    SetLayer(Layers::Hand);
}

void Item::PutInStash(engine::SceneTransform& target) {
    Place(target, _placementPositionOffset, _placementRotationOffset, false);
}

void Item::Drop(const engine::Vec3& pushDir) {
    // The tweens must end before the item is detached, or they would go on steering its local pose
    // towards the hand offsets with no hand as parent.
    _tweenMove.Kill();
    _tweenRotate.Kill();
    Owner().SetParent(nullptr, true);
    // Taken at the moment of release, before the push, so this is where the item left the hand and
    // not where it lands.
    _lastDropPosition = Transform().Position();
    if (_rigidbody) {
        // A kinematic body ignores forces, so this comes before the impulse, whose length is 4 for
        // a unit `pushDir`.
        _rigidbody->isKinematic = false;
        _rigidbody->AddForce(pushDir * 4.0f, engine::ForceMode::Impulse);
    }
    SetLayer(Layers::Item);
}

void Item::BackToDropPosition() { Transform().SetPosition(_lastDropPosition); }

void Item::SetLayer(int layer) {
    for (const engine::Ref<engine::SceneObject>& model : _models)
        if (model) model->SetLayer(layer);
}

void Item::Place(engine::SceneTransform& place, const engine::Vec3& positionOffset,
                 const engine::Vec3& rotationOffset, bool animate) {
    if (_rigidbody) _rigidbody->isKinematic = true;
    // Parented before the pose is set, because both offsets are local to `place`.
    Owner().SetParent(&place.Owner(), true);
    if (animate) {
        engine::TweenManager& tweens = GameServices::Tweens(*this);
        _tweenMove = tweens.LocalMove(Transform(), positionOffset, 0.2f);
        _tweenRotate = tweens.LocalRotate(Transform(), rotationOffset, 0.1f, engine::RotateMode::Shortest);
    } else {
        Transform().SetLocalPosition(positionOffset);
        Transform().SetLocalEulerAngles(rotationOffset);
    }
}
