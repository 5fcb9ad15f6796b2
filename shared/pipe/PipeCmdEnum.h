#pragma once

// The command numbers of the CAD pipe, shared by the client and both plug-ins.
// A plug-in's answer to a request carries the request's own number.
enum PipeCmdEnum {
    PipeCmd_Finish = 1,            // client -> plug-in: ends the plug-in command that was open
    PipeCmd_Login = 2,             // plug-in -> client
    PipeCmd_SaveToCloud = 3,       // plug-in -> client
    PipeCmd_OpenFromCloud = 4,     // plug-in -> client
    PipeCmd_Logout = 5,            // plug-in -> client
    PipeCmd_CadClose = 6,          // plug-in -> client; also the client reader's own report of a lost link
    PipeCmd_EditMatAndDoc = 7,     // SolidWorks add-in -> client
    PipeCmd_ConnectInfo = 8,       // plug-in -> client: "AutoCAD;<pid>" or "solidworks;<pid>"
    PipeCmd_About = 9,             // plug-in -> client: {"SOFT_Name", "SOFT_Version", "SOFT_Company"}
    PipeCmd_CadMessage = 10,       // SolidWorks add-in -> client, one way
    PipeCmd_ReadDrawing = 104,     // client -> AutoCAD plug-in
    PipeCmd_ReadActiveModel = 105, // client -> SolidWorks add-in
    PipeCmd_ReadAssembly = 107,    // client -> SolidWorks add-in
    PipeCmd_WriteMaterial = 108,   // client -> plug-in
    PipeCmd_WriteEbom = 109,       // client -> plug-in
    PipeCmd_WriteDocument = 110,   // client -> plug-in
    PipeCmd_WriteEbomAlt = 111,    // client -> plug-in, served like 109; the client sends none
    PipeCmd_OpenFile = 112,        // client -> plug-in
};
