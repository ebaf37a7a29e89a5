#pragma once
// The 3D physics SDK the engine's physics module calls (README.md beside this file).

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/QueryTypes.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/RigidBody.h"
#include "External/PhysicsSDK/RigidBodyExt.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"
#include "External/PhysicsSDK/SimulationEvents.h"
#include "External/PhysicsSDK/Task.h"
