#pragma once

class QtTransformMediator;
class QtWidgetImage;

/// The canvas's side of its transforms: the transform layer above the document implements it. Each canvas owns
/// one for its life, and with it the transform dispatcher.
class CanvasTransforms {
public:
    virtual ~CanvasTransforms() = default;

    /// The transform layer's implementation for `canvas`. Declared here and defined in that layer, so the
    /// document compiles without the transforms and the program links them in.
    static CanvasTransforms *create(QtWidgetImage *canvas);

    /// The canvas's transform dispatcher.
    virtual QtTransformMediator *mediator() const = 0;
};
