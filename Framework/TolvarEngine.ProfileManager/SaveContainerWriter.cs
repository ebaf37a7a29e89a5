using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using TolvarEngine.Serialization;

namespace TolvarEngine
{
    // A full save's container, serialized while its records are made: the bytes are those of
    // the record dictionary (Int32 count, then each id and its record as a 32-bit counted byte
    // run) that the records would have formed, without an array of its own for each record or
    // the dictionary itself. A fresh 64 KiB array costs about 50-70 us here (the runtime zeroes
    // it and its pages fault in), so the record and container buffers are kept, one each per
    // thread, as the cipher's are: a writer is out of its slot while in use (a save made from
    // inside a save method gets its own) and buffers grown past kLargestKeptBuffer are dropped.
    internal sealed class SaveContainerWriter
    {
        const int kLargestKeptBuffer = 1 << 20;
        [ThreadStatic] static SaveContainerWriter t_Kept;

        MemoryStream m_Record = new MemoryStream();
        readonly MemoryStream m_Plain = new MemoryStream();
        readonly BinaryWriter m_PlainWriter;
        // Only to raise the dictionary's own errors for a null or repeated id.
        readonly Dictionary<string, bool> m_Ids = new Dictionary<string, bool>();
        int m_SizeRequired;

        SaveContainerWriter()
        {
            m_PlainWriter = new BinaryWriter(m_Plain);
        }

        public static SaveContainerWriter Take()
        {
            SaveContainerWriter writer = t_Kept ?? new SaveContainerWriter();
            t_Kept = null;
            writer.m_Plain.SetLength(0);
            writer.m_PlainWriter.Write(0);
            writer.m_Ids.Clear();
            writer.m_SizeRequired = 0;
            return writer;
        }

        public void Release()
        {
            m_Record.SetLength(0);
            if (m_Record.Capacity <= kLargestKeptBuffer && m_Plain.Capacity <= kLargestKeptBuffer)
                t_Kept = this;
        }

        // The serialized container, its count in place (read from its start).
        public MemoryStream Plain
        {
            get
            {
                m_Plain.Position = 0;
                m_PlainWriter.Write(m_Ids.Count);
                m_Plain.Position = m_Plain.Length;
                return m_Plain;
            }
        }

        // As ReadWriteData.GetSizeRequired counts the dictionary these records would form.
        public int SizeRequired { get { return m_SizeRequired; } }

        // The registration's record, made as a lone record is: its owner writes after the
        // version into a memory stream of its own, which starts empty at position 0.
        MemoryStream MakeRecord(RegistrationInfo registration)
        {
            m_Record.SetLength(0);
            BinaryWriter writer = new BinaryWriter(m_Record);
            writer.Write(registration.version);
            try
            {
                registration.saveMethod(writer);
                writer.Flush();
            }
            finally
            {
                ReopenRecordIfClosed();
            }
            return m_Record;
        }

        // An owner may close the writer it is given (a using block around it), which closes the
        // stream under it: what it wrote is still its record, as it was when each record had a
        // stream of its own, and a new stream holding those bytes takes the closed one's place.
        void ReopenRecordIfClosed()
        {
            if (m_Record.CanWrite)
                return;
            byte[] bytes = m_Record.ToArray();
            m_Record = new MemoryStream(bytes.Length);
            m_Record.Write(bytes, 0, bytes.Length);
        }

        public void Add(RegistrationInfo registration)
        {
            MemoryStream record = MakeRecord(registration);
            m_Ids.Add(registration.id, true);
            int length = (int)record.Length;
            VadaSerializer<string>.Write(m_PlainWriter, registration.id);
            m_PlainWriter.Write(length);
            m_PlainWriter.Write(record.GetBuffer(), 0, length);
            m_SizeRequired += Encoding.UTF8.GetByteCount(registration.id) + length;
        }

        // The registration's record as an array of its own (a partial save's one new entry).
        public static byte[] BuildRecord(RegistrationInfo registration)
        {
            SaveContainerWriter kept = Take();
            try
            {
                return kept.MakeRecord(registration).ToArray();
            }
            finally
            {
                kept.Release();
            }
        }
    }
}
