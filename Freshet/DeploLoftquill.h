#pragma once

// Deploys the OrCAD plug-in after its files were updated. Not available in
// this build: it fails, so an "OrCAD" update is rolled back.
bool DeploLoftquill();
