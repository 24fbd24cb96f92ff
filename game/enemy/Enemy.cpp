#include "game/enemy/Enemy.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTransform.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/GameServices.h"
#include "game/enemy/IKControl.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/world/Door.h"
#include "game/world/EnemyCaller.h"
#include "game/world/FallingObjectPlaceholder.h"
#include "game/world/HidePlace.h"

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// The zero vector stands for "no point".
bool IsNoPoint(const Vec3& point) { return math::Approximately(point, Vec3(0.0f)); }

Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

// Radii of the navmesh snaps: a seen or heard point, and the last known point on the way there.
constexpr float kSnapRadius = 1.0f;
constexpr float kLastPointSnapRadius = 1.5f;
// The enemy counts as arrived at the last known point within this distance.
constexpr float kLastPointArrival = 2.0f;
// The turning of a catch ends when the view is this close to the enemy's head (degrees).
constexpr float kCatchFacedAngle = 4.0f;
// Length of the door ray in front of the head.
constexpr float kDoorRayLength = 1.0f;

}  // namespace

void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
    t.Field("_head", &Enemy::_head);
    t.Field("_searchLayers", &Enemy::_searchLayers);
    t.Field("doorsLayer", &Enemy::doorsLayer);
    t.Field("walkSpeed", &Enemy::walkSpeed);
    t.Field("_seeingDistance", &Enemy::_seeingDistance);
    t.Field("enemyFOV", &Enemy::enemyFOV);
    t.Field("closeDistance", &Enemy::closeDistance);
    t.Field("_catchDistance", &Enemy::_catchDistance);
    t.Field("lostTime", &Enemy::lostTime);
    t.Field("patrolTime", &Enemy::patrolTime);
    t.Field("footSteps", &Enemy::footSteps);
    t.Field("catchSound", &Enemy::catchSound);
    t.Field("hitSound", &Enemy::hitSound);
    t.Field("_wayPoints", &Enemy::_wayPoints);
    t.Field("_wayPointWaitTime", &Enemy::_wayPointWaitTime);
    t.Field("playerLookSpeed", &Enemy::playerLookSpeed);
    // Run-time state, read-only (traces and scenario conditions).
    t.RunTime("seePlayer", &Enemy::seePlayer);
    t.RunTime("IsChasingPlayer", &Enemy::IsChasingPlayer);
    t.RunTime("searchPlayer", &Enemy::searchPlayer);
    t.RunTime("searchState", &Enemy::searchState);
    t.RunTime("_catchPlayerState", &Enemy::_catchPlayerState);
    t.RunTime("_lastSawPoint", &Enemy::_lastSawPoint);
    t.RunTime("_wpID", &Enemy::_wpID);
    t.RunTime("playerHidePlace", &Enemy::playerHidePlace);
    t.Method("FootStepPlay", &Enemy::FootStepPlay);
    t.Method("PlayAnimationSound", &Enemy::PlayAnimationSound);
}

// --- lifecycle ---------------------------------------------------------------

void Enemy::Awake() {
    _audioSource = GetComponent<engine::AudioSource>();
    _agent = GetComponent<engine::NavMeshAgent>();
    _animator = GetComponent<engine::Animator>();
    _ikControl = GetComponent<IKControl>();
    _wpID = -1;
    _lastSawPoint = Vec3(0.0f);
}

void Enemy::OnEnable() {
    _callEnemySubscription = EnemyCaller::CallEnemyEvent.Subscribe([this](Vec3 pos) { OnCallEnemy(pos); });
    _enteredHidePlaceSubscription =
        Player::EnteredHidePlaceEvent.Subscribe([this](HidePlace* place) { OnEnteredHidePlace(place); });
}

void Enemy::Start() {
    _player = Player::Instance.Get();
    if (DifficultyLevelManager::Instance) {
        const DifficultyLevel difficulty = DifficultyLevelManager::Instance->Difficulty();
        walkSpeed = difficulty.Speed;
        _seeingDistance = difficulty.SeeingDistance;
    }
    if (_agent) _agent->SetSpeed(walkSpeed);
}

void Enemy::OnDisable() {
    _callEnemySubscription.Reset();
    _enteredHidePlaceSubscription.Reset();
    ResetSearchStates();
    RestartEnemyStats();
}

// One physics step. The order matters: each step may set the navigation goal
// and the last one to do so wins (the hide place over the last known point
// over the chase).
void Enemy::FixedUpdate() {
    if (!Ready()) return;
    _distanceToPlayer = glm::distance(Transform().Position(), _player->Transform().Position());
    SearchPlayer();
    CatchingPlayer();
    DoorCheck();
    CheckLastPoint();
    PatrolWayPoints();
    CheckHidePlace();
    if (_agent->Enabled()) {
        _magnitude = glm::length(_agent->Velocity());
        if (_animator) _animator->SetFloat("Magnitude", _magnitude);
    } else if (_animator) {
        _animator->SetFloat("Magnitude", 0.0f);
    }
}

bool Enemy::Ready() {
    if (_player && DifficultyLevelManager::Instance && _head && _agent) return true;
    if (!_reportedMissing) {
        _reportedMissing = true;
        std::string missing = !_player                            ? "the player"
                              : !DifficultyLevelManager::Instance ? "the difficulty manager"
                              : !_head                            ? "its head (_head)"
                                                                  : "its navigation agent";
        engine::Log::Error("Enemy on " + Owner().Name() + ": " + missing + " is missing; the enemy stays idle");
    }
    return false;
}

// --- perception and pursuit --------------------------------------------------

void Enemy::SearchPlayer() {
    const Vec3 playerPosition = _player->Transform().Position();
    const bool playerHidden = _player->HidePlace() != nullptr;

    // A moving player close by is heard and looked for, not chased.
    if (!seePlayer && _distanceToPlayer <= closeDistance && !playerHidden && _player->playerMoving &&
        PlayerRaycast()) {
        _lastSawPoint = OnNavMesh(playerPosition, kSnapRadius);
    }

    const bool ghostMode = DifficultyLevelManager::Instance->GhostMode();
    if (!ghostMode && PlayerRaycast() && PlayerFOV() && !playerHidden) {
        // Seeing him ends a wait in front of a hide place; the agent was
        // switched off for that wait and must walk again.
        if (searchState == 2 && _catchPlayerState == 0) SetAgentEnabled(true);
        _isChasingPlayer = true;
        seePlayer = true;
        ResetSearchStates();
        ResetAllTimers();
    } else if (seePlayer && !searchPlayer) {
        _lastSawPoint = playerPosition;
        seePlayer = false;
        searchPlayer = true;
        _waitLostTimer = Timer(lostTime, [this] {
            _lastSawPoint = OnNavMesh(_lastSawPoint, kSnapRadius);
            _isChasingPlayer = false;
        });
    }

    if (seePlayer || _isChasingPlayer) EnemySetDestination(playerPosition);
}

// Line of sight: the first thing the ray from the head toward the player's
// view point meets must be the player himself.
bool Enemy::PlayerRaycast() const {
    engine::SceneTransform* target = _player->CameraTarget();
    if (!target) return false;
    const Vec3 origin = _head->Position();
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Of(GetRuntime())
             .Raycast(origin, target->Position() - origin, _seeingDistance, _searchLayers.value,
                      engine::QueryTriggerInteraction::UseGlobal, &hit)) {
        return false;
    }
    return hit.Object() == &_player->Owner();
}

// The field of view: measured from the enemy's root, not its head, in three
// dimensions, against the head's gaze.
bool Enemy::PlayerFOV() const {
    engine::SceneTransform* target = _player->CameraTarget();
    if (!target) return false;
    const float angle = math::Angle(target->Position() - Transform().Position(), _head->Forward());
    return enemyFOV.x <= angle && angle <= enemyFOV.y;
}

// A noise heard while the enemy waits in front of a hide place moves the last
// known point but leaves the wait alone (it is not restarted, and the enemy
// does not leave the place for the noise until the wait has ended).
void Enemy::OnCallEnemy(Vec3 pos) {
    if (seePlayer) return;
    _lastSawPoint = OnNavMesh(pos, kSnapRadius);
    if (!WaitingAtHidePlace()) searchState = 0;
}

void Enemy::CheckLastPoint() {
    if (seePlayer || IsNoPoint(_lastSawPoint) || searchState != 0) return;
    _lastSawPoint = OnNavMesh(_lastSawPoint, kLastPointSnapRadius);
    const bool planned = EnemySetDestination(_lastSawPoint);
    const Vec3 position = Transform().Position();
    if (glm::distance(position, _lastSawPoint) > kLastPointArrival && !AsNearAsItGets(planned)) return;

    EnemySetDestination(position);
    searchState = 1;
    _lastSawPoint = Vec3(0.0f);
    SetPatrol(true);
    // A wait already running is replaced, not stopped: it still ends the search when it completes.
    _waitPatrolTimer = Timer(patrolTime, [this] {
        _lastSawPoint = Vec3(0.0f);
        EndSearchWait();
    });
}

void Enemy::PatrolWayPoints() {
    // Waiting in front of a hide place: no waypoint is chosen, and the wait's
    // timer is not killed with the others, until the wait has ended.
    if (WaitingAtHidePlace()) return;
    if (!seePlayer && !searchPlayer && _wpID == -1) {
        ResetAllTimers();
        _wpID = GetRandomPointIndex();
        if (_wpID != -1) EnemySetDestination(_wayPoints[_wpID]->Position());
    }
    if (_wpID == -1) return;

    const Vec3 position = Transform().Position();
    // A waypoint it cannot reach (behind a locked door) counts as reached
    // where its path ends, at the door: it waits there, then patrols on,
    // instead of standing at the door for good.
    const bool atWayPoint = glm::distance(position, _wayPoints[_wpID]->Position()) <= _agent->StoppingDistance();
    const bool asNearAsItGets = _agent->PathStatus() == engine::NavMeshPathStatus::Partial &&
                                _agent->RemainingDistance() <= _agent->StoppingDistance();
    if (!atWayPoint && !asNearAsItGets) return;
    EnemySetDestination(position);
    if (_waitPatrolTimer.IsActive()) return;
    _waitPatrolTimer = Timer(patrolTime, [this] { EndSearchWait(); });
}

// Never the previous waypoint twice in a row. With one waypoint that one is
// patrolled; with none (or a hole in the list) there is nothing to walk to.
int Enemy::GetRandomPointIndex() {
    const int count = static_cast<int>(_wayPoints.size());
    if (count == 0) return -1;
    int r = 0;
    if (count > 1) {
        do {
            r = engine::Random::Range(0, count);
        } while (r == pointIndex);
    }
    if (!_wayPoints[r]) return -1;
    pointIndex = r;
    return r;
}

bool Enemy::EnemySetDestination(const Vec3& pos) {
    if (!_agent || !_agent->Enabled()) return false;
    SetPatrol(false);
    return _agent->SetDestination(pos);
}

// A point it cannot come within the arrival distance of (in a room behind a
// locked door, whose nearest reachable point may be a floor above; up on
// furniture; off the mesh) counts as reached where the path to it ends, as
// for the waypoints: the enemy looks there, waits, and patrols on instead of
// standing at the end of its path until the next noise. `planned`: the agent
// took the point as its goal in this step.
bool Enemy::AsNearAsItGets(bool planned) const {
    if (!_agent || !_agent->Enabled()) return false;  // waiting in front of a hide place or catching
    if (!planned) return true;                        // no mesh near the point: nowhere to go
    const bool pathFallsShort = _agent->PathStatus() == engine::NavMeshPathStatus::Partial ||
                                glm::distance(_agent->Destination(), _lastSawPoint) > kLastPointArrival;
    return pathFallsShort && _agent->RemainingDistance() <= _agent->StoppingDistance();
}

void Enemy::ResetSearchStates() {
    _wpID = -1;
    searchState = 0;
    searchPlayer = false;
    SetPatrol(false);
}

// The end of a wait at a point or a waypoint. One that ends while the enemy
// waits in front of a hide place (begun on its way there, within reach of
// where it lost the player) ends the search but not that wait.
void Enemy::EndSearchWait() {
    ResetSearchStates();
    if (WaitingAtHidePlace()) searchState = 2;
}

void Enemy::RestartEnemyStats() {
    ResetAllTimers();
    if (_ikControl) _ikControl->ikActive = false;
    seePlayer = false;
    _catchPlayerState = 0;
    _isChasingPlayer = false;
    _lastSawPoint = Vec3(0.0f);
    SetAgentEnabled(true);
}

void Enemy::ResetAllTimers() {
    _waitLostTimer.Kill();
    _waitPatrolTimer.Kill();
    _waitOnHidePlaceTimer.Kill();
}

void Enemy::FootStepPlay() {
    const int count = static_cast<int>(footSteps.size());
    if (count == 0 || !_audioSource) return;
    // Clip 0 is never played when there are others.
    const int i = count == 1 ? 0 : engine::Random::Range(1, count);
    if (footSteps[i]) _audioSource->PlayOneShot(footSteps[i]);
}

// --- catch, doors and hide places -------------------------------------------

// Starting, turning and pull-out are tested in that order within one call,
// so a catch and its first turn happen in the step the player comes into reach.
void Enemy::CatchingPlayer() {
    if (_catchPlayerState == 0 && seePlayer && _player->IsGrounded() && _distanceToPlayer <= _catchDistance) {
        PlayAtEnemy(catchSound);
        _player->CatchPlayer(1);
        _catchPlayerState = 1;
        SetAgentEnabled(false);
    }

    engine::SceneTransform* view = _player->CameraTarget();
    if (_catchPlayerState == 1 && view) {
        const float maxDegrees = playerLookSpeed * Time().FixedDeltaTime();
        const Quat look = math::LookRotation(_head->Position() - view->Position());
        // The view is a child of the player's body: it keeps the world rotation
        // it is turned to while the body turns under it, so the view turns at
        // most playerLookSpeed whatever the body does.
        const Quat viewRotation = math::RotateTowards(view->Rotation(), look, maxDegrees);

        const Vec3 d = Flat(_player->Transform().Position() - Transform().Position());
        const Quat facePlayer = math::LookRotation(d);
        const Quat faceEnemy = math::LookRotation(-d);
        Transform().SetRotation(math::RotateTowards(Transform().Rotation(), facePlayer, maxDegrees));
        _player->Transform().SetRotation(math::RotateTowards(_player->Transform().Rotation(), faceEnemy, maxDegrees));
        view->SetRotation(viewRotation);

        if (math::Angle(viewRotation, look) <= kCatchFacedAngle) {
            Transform().SetRotation(facePlayer);
            _player->Transform().SetRotation(faceEnemy);
            view->SetRotation(math::LookRotation(_head->Position() - view->Position()));
            if (_animator) {
                _animator->SetInteger("HitID", 0);
                _animator->SetTrigger("HitPlayer");
            }
            _catchPlayerState = 2;
            _player->CatchPlayer(2);
        }
    }

    if (_catchPlayerState == 3) {
        ResetAllTimers();
        HidePlace* place = playerHidePlace.Get();
        if (place && _player->HidePlace() == place) {
            if (place->BodyPostureType() == BodyPostureType::Lying) {
                // Attacked where he lies: from the place's enemy pose, the head on his eyes.
                if (_ikControl) _ikControl->ikActive = true;
                if (place->enemyPosition) {
                    Transform().SetPositionAndRotation(place->enemyPosition->Position(),
                                                       place->enemyPosition->Rotation());
                }
                const Quat faceEnemy = math::LookRotation(Flat(Transform().Position() - _player->Transform().Position()));
                _player->Transform().SetRotation(faceEnemy);
                if (view) view->SetRotation(faceEnemy);
                if (_animator) {
                    _animator->SetInteger("HitID", place->enemyAnimationState);
                    _animator->SetTrigger("HitPlayer");
                }
                _player->CatchPlayer(3);
                _catchPlayerState = 4;
            } else {
                // Dragged out into the same turning as a catch in the open, from the next step on.
                PlayAtEnemy(catchSound);
                _player->CatchPlayer(1);
                _catchPlayerState = 1;
                SetAgentEnabled(false);
                if (place->hidePlaceAnimation) place->hidePlaceAnimation->Play(place->hidePlaceUnhideAnimationName);
            }
        } else {
            SetAgentEnabled(true);
            playerHidePlace.Reset();
            _catchPlayerState = 0;
        }
    }
}

// A short ray in front of the head: a closed, unlocked door marked for the
// enemy is opened. Locked doors stay shut and no door is closed from here.
void Enemy::DoorCheck() {
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::Of(GetRuntime())
             .Raycast(_head->Position(), _head->Forward(), kDoorRayLength, doorsLayer.value,
                      engine::QueryTriggerInteraction::UseGlobal, &hit)) {
        return;
    }
    engine::SceneObject* object = hit.Object();
    Door* door = object ? object->GetComponent<Door>() : nullptr;
    if (door && door->AutoOpen() && !door->IsOpen() && !door->IsLocked()) door->Interact();
}

void Enemy::OnEnteredHidePlace(HidePlace* hidePlace) {
    // A player who hides unseen is never looked for in his hide place.
    if (!seePlayer) return;
    playerHidePlace = hidePlace;
    _lastSawPoint = Vec3(0.0f);
}

void Enemy::CheckHidePlace() {
    // A wait that has begun runs from the arrival to its end: it is never begun again.
    if (!playerHidePlace || searchState == 2 || WaitingAtHidePlace()) return;
    HidePlace* inside = _player->HidePlace();
    if (!inside || seePlayer || inside != playerHidePlace || !playerHidePlace->enemyPosition) {
        playerHidePlace.Reset();
        return;
    }

    // Last in the step: this goal overrides the chase and the last known point.
    const engine::SceneTransform& stand = *playerHidePlace->enemyPosition;
    EnemySetDestination(stand.Position());
    if (glm::distance(Transform().Position(), stand.Position()) > _agent->StoppingDistance()) return;

    _waitOnHidePlaceTimer = Timer(_wayPointWaitTime, [this] {
        engine::Log::Info("_waitOnHidePlaceTimer");
        if (_player && _player->HidePlace() == playerHidePlace) {
            _catchPlayerState = 3;  // the pull-out runs in the next physics step
        } else {
            SetAgentEnabled(true);
            playerHidePlace.Reset();
        }
    });
    searchState = 2;
    Transform().SetRotation(stand.Rotation());
    SetAgentEnabled(false);
}

// Walking into a placeholder's volume puts its fallen objects back.
void Enemy::OnTriggerEnter(engine::Collider& other) {
    if (auto* placeholder = other.Owner().GetComponent<FallingObjectPlaceholder>()) placeholder->PutItBack();
}

void Enemy::PlayAnimationSound() {
    PlayAtEnemy(hitSound);
    if (_player) _player->CatchPlayer(4);
}

// --- helpers -------------------------------------------------------------------

void Enemy::SetAgentEnabled(bool enabled) {
    if (_agent) _agent->SetEnabled(enabled);
}

Vec3 Enemy::OnNavMesh(const Vec3& point, float radius) const {
    engine::NavMeshHit hit;
    if (engine::NavigationWorld::Of(GetRuntime()).SamplePosition(point, radius, &hit) && hit.hit) return hit.position;
    return point;
}

engine::TweenSequence Enemy::Timer(float seconds, std::function<void()> callback) {
    return GameServices::Tweens(*this).Sequence().AppendInterval(seconds).SetLink(*this).OnComplete(std::move(callback));
}

void Enemy::PlayAtEnemy(const engine::SoundClipPtr& clip) {
    if (!clip) return;
    const float volume = Settings::Instance ? Settings::Instance->SoundVolume() : 1.0f;
    engine::AudioSource::PlayClipAtPoint(GetRuntime(), clip, Transform().Position(), volume);
}

void Enemy::SetPatrol(bool patrol) {
    if (_animator) _animator->SetBool("Patrol", patrol);
}
