/*
 * Creates a canvas's transform dispatcher, which holds one mediator for its whole life and lends
 * it out.
 */
#include "CanvasTransformDispatch.h"

#include "QtTransformMediator.h"

CanvasTransforms *CanvasTransforms::create(QtWidgetImage *canvas) { return new CanvasTransformDispatch(canvas); }

CanvasTransformDispatch::CanvasTransformDispatch(QtWidgetImage *canvas)
    : m_mediator(new QtTransformMediator(canvas))
{
}

CanvasTransformDispatch::~CanvasTransformDispatch()
{
    delete m_mediator;
    m_mediator = nullptr;
}

// Ownership stays here, so the returned pointer dangles once this object is destroyed.
QtTransformMediator *CanvasTransformDispatch::mediator() const { return m_mediator; }
