/*
 * Maps arguments to fields by position; a missing third argument reads as an empty string and so
 * means colour.
 */
#include "pdfconvert/ConversionJob.h"

ConversionJob ConversionJob::fromArguments(const QStringList& arguments)
{
    ConversionJob job;
    job.inputPath = arguments.value(0);
    job.outputPath = arguments.value(1);
    job.monochrome = arguments.value(2).toUpper() == QLatin1String("TRUE");
    // With four arguments the lone width is ignored.
    if (arguments.size() >= 5) {
        job.customPaper = true;
        job.paperWidth = arguments.at(3);
        job.paperHeight = arguments.at(4);
    }
    return job;
}
