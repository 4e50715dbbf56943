#pragma once

namespace rubble {

class Transform;

/// Told of every change of a transform's pose: a write to it, or a move along with an
/// ancestor. The physics listens to the transforms of its bodies and colliders this way, so
/// that only what was written is brought in line. A transform keeps its listeners in a chain.
class TransformListener {
public:
  /// `transform` was written, or moved with an ancestor.
  virtual void OnTransformChanged(Transform& transform) = 0;

protected:
  TransformListener() = default;
  TransformListener(const TransformListener&) = delete;
  TransformListener& operator=(const TransformListener&) = delete;
  virtual ~TransformListener() = default;

private:
  friend class Transform;
  TransformListener* nextListener_ = nullptr;
};

}  // namespace rubble
