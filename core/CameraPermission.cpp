/*
 * Gives the abstract interface's virtual destructor its one out-of-line definition.
 */
#include "CameraPermission.h"

CameraPermission::~CameraPermission() = default;
