#pragma once

#include "CanvasTransforms.h"

/// The transform layer's side of a canvas: owns the canvas's transform dispatcher.
class CanvasTransformDispatch : public CanvasTransforms {
public:
    explicit CanvasTransformDispatch(QtWidgetImage *canvas);
    ~CanvasTransformDispatch() override;

    QtTransformMediator *mediator() const override;

private:
    QtTransformMediator *m_mediator;
};
